// The tray icon on a real X desktop: a system tray (trayer) embeds it, and clicks on it reach
// the skin as a user's would (tray_skin.as: every tray event and its menu item title the main
// window). A left click is reported; a right click opens the menu, whose item calls the skin;
// once the skin has taken the menu away, a right click is reported instead.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "desktop_probe.h"

namespace gk::test {
namespace {

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tray must run before the program, so the icon finds it when it is shown.
    FTray =
        std::stoi(Shell("trayer --edge top --align right --widthtype request --height 24 --expand false "
                        ">/dev/null 2>&1 & echo $!"));
    ASSERT_TRUE(WaitUntil([&] { return !PanelWindow().empty(); })) << "the system tray did not start";
    FHost = std::make_unique<HostProcess>(GK_TEST_MOVIES "/tray_skin.swf");
    ASSERT_TRUE(WaitUntil(
        [&] {
          FWindow = x11::FindWindow(FHost->Pid(), "ready");
          return FWindow != 0 || !FHost->Running();
        },
        90000))
        << FHost->Log();
    ASSERT_NE(FWindow, 0u) << "the skin did not start:\n" << FHost->Log();
  }

  void TearDown() override {
    // Docking the icon in the tray is where GTK's critical warnings once showed.
    if (FHost) {
      EXPECT_EQ(FHost->Criticals(), "");
    }
    if (FHost && HasFailure()) std::fprintf(stderr, "--- the program's trace:\n%s\n", FHost->Log().c_str());
    FHost.reset();
    if (FTray > 0) ::kill(FTray, SIGTERM);
  }

  static std::string PanelWindow() { return Shell("xdotool search --name '^panel$' | head -n 1"); }

  // Clicks the icon, which sits at the left of the tray's panel.
  void ClickIcon(int button) {
    Shell("eval $(xdotool getwindowgeometry --shell " + PanelWindow() +
          "); xdotool mousemove $((X + 12)) $((Y + 12)) click " + std::to_string(button));
  }

  static int VisibleWindowsOfProgram() {
    return std::stoi(Shell("xdotool search --onlyvisible --class glimmerkit 2>/dev/null | wc -l"));
  }

  bool TitleBecomes(const std::string& title) {
    return WaitUntil([&] { return x11::Title(FWindow) == title; });
  }

  pid_t FTray = -1;
  std::unique_ptr<HostProcess> FHost;
  unsigned long FWindow = 0;
};

TEST_F(Tray, ClicksOnTheIconAndItsMenuReachTheSkin) {
  ClickIcon(1);
  EXPECT_TRUE(TitleBecomes("tray left")) << x11::Title(FWindow);

  // With the menu attached a right click opens it instead of being reported.
  const int before = VisibleWindowsOfProgram();
  ClickIcon(3);
  ASSERT_TRUE(WaitUntil([&] { return VisibleWindowsOfProgram() > before; })) << "the tray menu did not open";
  EXPECT_NE(x11::Title(FWindow), "tray right");
  Shell("xdotool key Down Return");  // the skin's item comes first
  EXPECT_TRUE(TitleBecomes("menu picked")) << x11::Title(FWindow);

  // The item's function took the menu away: now the right click is the skin's to hear. A click
  // while the closing menu still holds the pointer goes nowhere, so it may take another.
  ASSERT_TRUE(WaitUntil([&] { return VisibleWindowsOfProgram() == before; })) << "the menu did not close";
  bool heard = false;
  for (int attempt = 0; attempt < 5 && !heard; ++attempt) {
    ClickIcon(3);
    heard = WaitUntil([&] { return x11::Title(FWindow) == "tray right"; }, 5000);
  }
  EXPECT_TRUE(heard) << x11::Title(FWindow);
  EXPECT_EQ(VisibleWindowsOfProgram(), before) << "a right click opened the menu it no longer has";
}

}  // namespace
}  // namespace gk::test
