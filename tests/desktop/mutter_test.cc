// The program as a user of a Wayland desktop sees it: run through Xwayland under mutter, GNOME's
// compositor, headless (scripts/with-mutter), with a fake desktop portal on the session bus.
// The skin (host_skin.as) puts a red rectangle on a transparent stage at 100,100.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dbus/fake_portal.h"
#include "desktop_probe.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gk::test {
namespace {

using test::FakeShortcutsPortal;

constexpr int kLeft = 100, kTop = 100;

Display* X() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// The window's own pixel as its visual holds it (alpha in the top byte of a 32-bit visual);
// Xwayland keeps each window's contents, so this reads what the compositor is given.
std::uint32_t WindowPixel(unsigned long window, int x, int y) {
  XImage* image = XGetImage(X(), window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xDEADBEEF;
  const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0));
  XDestroyImage(image);
  return pixel;
}

int Depth(unsigned long window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(X(), window, &a) ? a.depth : 0;
}

std::string WmState(unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  return Shell(std::string("xprop -id ") + id + " _NET_WM_STATE");
}

TEST(UnderMutter, TheMainWindowIsOnTopOffTheTaskbarPlacedTransparentAndTheHotkeyWorks) {
  ASSERT_NE(Shell("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id"), std::string::npos)
      << "no window manager on the Xwayland display";
  FakeShortcutsPortal portal(FakeShortcutsPortal::Mode::Binds);
  HostProcess host(GK_TEST_MOVIES "/host_skin.swf", {GK_TEST_MOVIES "/host_note.swf"});
  const unsigned long window = WaitForWindow(host, "ready");
  ASSERT_NE(window, 0u) << host.Log();

  // What mutter made of the window's wishes.
  EXPECT_TRUE(WaitUntil([&] {
    const std::string state = WmState(window);
    return state.find("_NET_WM_STATE_ABOVE") != std::string::npos &&
           state.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos;
  })) << WmState(window);
  EXPECT_TRUE(WaitUntil([&] {
    const Point p = x11::Position(window);
    return p.x == kLeft && p.y == kTop;
  })) << x11::Position(window).x
      << "," << x11::Position(window).y;

  // Transparent: a 32-bit window, clear where the skin draws nothing, opaque red on its rectangle.
  EXPECT_EQ(Depth(window), 32);
  EXPECT_TRUE(WaitUntil([&] { return (WindowPixel(window, 100, 75) & 0xFFFFFF00u) == 0xFFE03000u; }))
      << std::hex << WindowPixel(window, 100, 75);
  EXPECT_EQ(WindowPixel(window, 10, 10) >> 24, 0u) << std::hex << WindowPixel(window, 10, 10);

  // The hotkey through the portal: the first activation hides the windows, the second shows the
  // main window again.
  ASSERT_TRUE(test::RunUntil([&] { return portal.Bound().size() == 1; })) << host.Log();
  EXPECT_EQ(portal.Bound()[0].PreferredTrigger, "CTRL+F1");
  portal.Activate(portal.Bound()[0].Id);
  EXPECT_TRUE(WaitUntil([&] { return !x11::Viewable(window); }, 10000));
  portal.Activate(portal.Bound()[0].Id);
  EXPECT_TRUE(WaitUntil([&] { return x11::Viewable(window); }, 10000));
  if (HasFailure()) std::fprintf(stderr, "--- the program's trace:\n%s\n", host.Log().c_str());
}

}  // namespace
}  // namespace gk::test
