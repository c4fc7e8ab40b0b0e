// The hotkey through the desktop portal against the real program: with a GlobalShortcuts portal
// on the private session bus the program binds Ctrl+F1 there, and each activation hides, then
// shows, its windows, as the hotkey does.
#include <gtest/gtest.h>

#include <string>

#include "dbus/fake_portal.h"
#include "desktop_probe.h"

namespace gk::test {
namespace {

using test::FakeShortcutsPortal;

TEST(PortalHotkey, EachActivationTogglesTheWindows) {
  FakeShortcutsPortal portal(FakeShortcutsPortal::Mode::Binds);
  HostProcess host(GK_TEST_MOVIES "/tray_skin.swf");
  const unsigned long window = WaitForWindow(host, "ready");
  ASSERT_NE(window, 0u) << host.Log();
  ASSERT_TRUE(test::RunUntil([&] { return portal.Bound().size() == 1; })) << host.Log();
  const auto shortcut = portal.Bound()[0];
  EXPECT_EQ(shortcut.PreferredTrigger, "CTRL+F1");

  portal.Activate(shortcut.Id);
  EXPECT_TRUE(WaitUntil([&] { return !x11::Viewable(window); }, 10000)) << "the first activation hid nothing";
  portal.Activate(shortcut.Id);
  EXPECT_TRUE(WaitUntil([&] { return x11::Viewable(window); }, 10000)) << "the second did not show it again";
  if (HasFailure()) std::fprintf(stderr, "--- the program's trace:\n%s\n", host.Log().c_str());
}

}  // namespace
}  // namespace gk::test
