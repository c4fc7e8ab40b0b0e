#pragma once
// System-wide hotkeys on X11: the combination is grabbed on the root window, with and without
// Num Lock and Caps Lock so they do not get in the way, and a press posts WM_HOTKEY to the
// window that registered it.
#include <map>
#include <string>
#include <vector>

#include "seam/global_hotkeys.h"

namespace gk::gtk {

class X11Hotkeys : public GlobalHotkeys {
 public:
  X11Hotkeys();
  ~X11Hotkeys() override;

  std::uint16_t GlobalAddAtom(const std::string& name) override;
  void GlobalDeleteAtom(std::uint16_t atom) override;
  bool RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) override;
  bool UnregisterHotKey(HWND window, int id) override;

  struct Grab {
    HWND Window;
    int Id;
    unsigned KeyCode;
    unsigned Mask;  // X modifier mask: ShiftMask, ControlMask, Mod1Mask
  };
  const std::vector<Grab>& Grabs() const { return FGrabs; }

 private:
  std::map<std::uint16_t, std::string> FAtoms;
  std::uint16_t FNextAtom = 0xC000;
  std::vector<Grab> FGrabs;
};

// The X keysym of a Windows virtual-key code, or 0 when it has none here.
unsigned long KeysymOfVirtualKey(unsigned virtualKey);

}  // namespace gk::gtk
