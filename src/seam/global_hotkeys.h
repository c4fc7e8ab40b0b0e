#pragma once
// System-wide hotkeys. A registered combination, pressed anywhere, posts WM_HOTKEY with the
// registration's identifier to the window that registered it.
#include <cstdint>
#include <string>

#include "seam/window_system.h"

namespace gk {

constexpr unsigned WM_HOTKEY = 0x0312;
constexpr unsigned MOD_ALT = 1;
constexpr unsigned MOD_CONTROL = 2;
constexpr unsigned MOD_SHIFT = 4;

class GlobalHotkeys {
 public:
  virtual ~GlobalHotkeys() = default;
  virtual std::uint16_t GlobalAddAtom(const std::string& name) = 0;
  virtual void GlobalDeleteAtom(std::uint16_t atom) = 0;
  // False when the combination is taken (by this or another program).
  virtual bool RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) = 0;
  virtual bool UnregisterHotKey(HWND window, int id) = 0;
};

}  // namespace gk
