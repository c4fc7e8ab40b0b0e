/*
 * Grabs key combinations on the X root window and turns their presses into WM_HOTKEY messages. A
 * registration translates the virtual key to a keysym and then to a keycode, grabs it and records
 * it in FGrabs. An event filter, installed for the object's lifetime, compares incoming key
 * presses with that list and posts to the recorded window. Unregistering looks up the same record
 * to release the grab, so the list must match what the server holds.
 */
#include "backends/gtk/x11_hotkeys.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

#include "forms/form.h"

namespace gk::gtk {
namespace {

// Lock keys that must not stop a hotkey from arriving.
constexpr unsigned kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// State bits that Filter compares; lock and mouse-button bits in the event are masked off first.
constexpr unsigned kRelevant = ShiftMask | ControlMask | Mod1Mask;

Display* XDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  // Null when GDK runs on another backend, such as Wayland; registering then fails.
  return GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

// data: the X11Hotkeys that added the filter (and removes it before it goes).
GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* e = static_cast<XEvent*>(xevent);
  if (e->type != KeyPress) return GDK_FILTER_CONTINUE;
  for (const auto& g : static_cast<X11Hotkeys*>(data)->Grabs()) {
    if (g.KeyCode == e->xkey.keycode && g.Mask == (e->xkey.state & kRelevant)) {
      PostMessage(g.Window, WM_HOTKEY, static_cast<std::uintptr_t>(g.Id));
      return GDK_FILTER_REMOVE;
    }
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

unsigned long KeysymOfVirtualKey(unsigned vk) {
  // Both numberings run in sequence: 0x74 is 4 past 0x70 and gives XK_F5.
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
  switch (vk) {
    case 0x08:
      return XK_BackSpace;
    case 0x09:
      return XK_Tab;
    case 0x0D:
      return XK_Return;
    case 0x13:
      return XK_Pause;
    case 0x1B:
      return XK_Escape;
    case 0x20:
      return XK_space;
    case 0x21:
      return XK_Prior;
    case 0x22:
      return XK_Next;
    case 0x23:
      return XK_End;
    case 0x24:
      return XK_Home;
    case 0x25:
      return XK_Left;
    case 0x26:
      return XK_Up;
    case 0x27:
      return XK_Right;
    case 0x28:
      return XK_Down;
    case 0x2C:
      return XK_Print;
    case 0x2D:
      return XK_Insert;
    case 0x2E:
      return XK_Delete;
    default:
      return 0;
  }
}

X11Hotkeys::X11Hotkeys() { gdk_window_add_filter(nullptr, Filter, this); }

X11Hotkeys::~X11Hotkeys() {
  // UnregisterHotKey erases the first matching record, here the front one, so the loop shrinks the
  // list until it is empty.
  gdk_window_remove_filter(nullptr, Filter, this);
  while (!FGrabs.empty()) UnregisterHotKey(FGrabs.front().Window, FGrabs.front().Id);
}

std::uint16_t X11Hotkeys::GlobalAddAtom(const std::string& name) {
  for (auto& [atom, n] : FAtoms)
    if (n == name) return atom;
  FAtoms[FNextAtom] = name;
  return FNextAtom++;
}

void X11Hotkeys::GlobalDeleteAtom(std::uint16_t atom) { FAtoms.erase(atom); }

bool X11Hotkeys::RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) {
  Display* display = XDisplay();
  unsigned long keysym = KeysymOfVirtualKey(virtualKey & 0xFF);
  if (!display || !keysym) return false;
  KeyCode code = XKeysymToKeycode(display, keysym);
  if (!code) return false;
  unsigned mask = ((modifiers & MOD_SHIFT) ? ShiftMask : 0) | ((modifiers & MOD_CONTROL) ? ControlMask : 0) |
                  ((modifiers & MOD_ALT) ? Mod1Mask : 0);
  GdkDisplay* gdisplay = gdk_display_get_default();
  // An untrapped X error would end the program under GDK's default handler.
  gdk_x11_display_error_trap_push(gdisplay);
  for (unsigned lock : kLockMasks)
    XGrabKey(display, code, mask | lock, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
  // XGrabKey gets no reply, so this round trip brings in any error while the trap is still set.
  XSync(display, False);
  // Another program holding the combination makes the grab fail with BadAccess.
  if (gdk_x11_display_error_trap_pop(gdisplay) != 0) {
    // Some of the four grabs may have succeeded, so release them all.
    for (unsigned lock : kLockMasks) XUngrabKey(display, code, mask | lock, DefaultRootWindow(display));
    return false;
  }
  // mask goes in without lock bits, the form Filter compares with.
  FGrabs.push_back({window, id, code, mask});
  return true;
}

bool X11Hotkeys::UnregisterHotKey(HWND window, int id) {
  Display* display = XDisplay();
  auto it = std::find_if(FGrabs.begin(), FGrabs.end(), [&](const Grab& g) { return g.Window == window && g.Id == id; });
  if (it == FGrabs.end()) return false;
  if (display) {
    for (unsigned lock : kLockMasks) XUngrabKey(display, it->KeyCode, it->Mask | lock, DefaultRootWindow(display));
    XFlush(display);  // the key is free for others now, not at the loop's next flush
  }
  FGrabs.erase(it);
  return true;
}

}  // namespace gk::gtk
