// `glimmerkit --toggle` against the real program on a private session bus: it hides the running
// instance's windows and shows the main window again, as the hotkey does; with no instance of
// that folder it says so and fails.
#include <gtest/gtest.h>

#include <string>

#include "desktop_probe.h"

namespace gk::test {
namespace {

TEST(Toggle, FlipsTheWindowsOfTheInstanceOfTheSameFolder) {
  HostProcess host(GK_TEST_MOVIES "/tray_skin.swf");
  const unsigned long window = WaitForWindow(host, "ready");
  ASSERT_NE(window, 0u) << host.Log();

  const std::string toggle = "'" + host.Folder() + "/glimmerkit' --toggle 2>&1";
  int status = -1;
  // The instance offers the toggle once its loop runs; until then the call finds no one.
  ASSERT_TRUE(WaitUntil([&] {
    Shell(toggle, &status);
    return status == 0;
  })) << host.Log();
  EXPECT_TRUE(WaitUntil([&] { return !x11::Viewable(window); })) << "the main window stayed";
  EXPECT_EQ(Shell(toggle, &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(WaitUntil([&] { return x11::Viewable(window); })) << "the main window did not come back";

  // Another folder has no instance.
  const std::string other = Shell("'" + host.Folder() + "/glimmerkit' --toggle --folder /tmp 2>&1", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(other.find("no Glimmerkit runs with the folder /tmp/"), std::string::npos) << other;
  EXPECT_TRUE(x11::Viewable(window));
}

}  // namespace
}  // namespace gk::test
