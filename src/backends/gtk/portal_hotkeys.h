#pragma once
// The global hotkey on today's Linux desktops. On a Wayland session an X11 key grab reaches the
// program only while one of its windows has focus; where the desktop portal offers global
// shortcuts (org.freedesktop.portal.GlobalShortcuts: KDE, GNOME 48+, Hyprland) the combination
// is bound there instead, and each activation posts the WM_HOTKEY the grab would have. The X11
// grab is made at once, as before, and given up once the portal has bound the shortcut; it
// comes back when the portal is missing, the user refuses, or the portal's session ends.
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/gtk/x11_hotkeys.h"
#include "seam/global_hotkeys.h"

namespace gk::gtk {

// The portal's name for a combination ("CTRL+F1", "CTRL+SHIFT+a"), or "" for a key it cannot name.
std::string PortalTrigger(unsigned modifiers, unsigned virtualKey);

class PortalHotkeys : public GlobalHotkeys {
 public:
  // post raises a hotkey: WM_HOTKEY with id to window.
  PortalHotkeys(X11Hotkeys& grabs, std::function<void(HWND window, int id)> post);
  ~PortalHotkeys() override;
  PortalHotkeys(const PortalHotkeys&) = delete;
  PortalHotkeys& operator=(const PortalHotkeys&) = delete;

  std::uint16_t GlobalAddAtom(const std::string& name) override { return FGrabs.GlobalAddAtom(name); }
  void GlobalDeleteAtom(std::uint16_t atom) override { FGrabs.GlobalDeleteAtom(atom); }
  // The X11 grab's result: whether the combination works as soon as this returns.
  bool RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) override;
  bool UnregisterHotKey(HWND window, int id) override;

  // Whether the portal holds the combinations now (else the X11 grabs do).
  bool BoundByPortal() const { return FBound; }

 private:
  struct Registration {
    HWND Window;
    int Id;
    unsigned Modifiers;
    unsigned VirtualKey;
    std::string ShortcutId;  // the name the portal knows it by
  };
  // One request to the portal: the call, then its answer on the Request object.
  using Answer = std::function<void(unsigned response, GVariant* results)>;
  void Ask(const char* method, GVariant* (*params)(PortalHotkeys&, const std::string& token), Answer answer);
  void StartSession();
  void BindShortcuts();
  void Bound();
  // Back to X11 grabs (the portal is missing, refused, or its session ended).
  void FallBack(const std::string& why);
  static void BusReady(GObject*, GAsyncResult* result, gpointer data);
  static void Activated(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* params,
                        gpointer data);
  static void SessionClosed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
                            gpointer data);

  X11Hotkeys& FGrabs;
  std::function<void(HWND, int)> FPost;
  std::vector<Registration> FRegistrations;
  GCancellable* FCancel;
  GDBusConnection* FBus = nullptr;
  bool FStarted = false;  // the portal has been asked for a session
  bool FBound = false;
  std::string FSession;  // the session's object path, once made
  unsigned FActivatedSignal = 0;
  unsigned FClosedSignal = 0;
  unsigned FNextToken = 1;
};

}  // namespace gk::gtk
