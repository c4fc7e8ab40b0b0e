// The program on a real X desktop, seen and driven from outside as a user would: it is started
// in a folder of its own with a test skin (host_skin.as: a red rectangle on a transparent stage
// at 100,100, draggable, counting left clicks in its title, three half-transparent white squares
// above the rectangle, and a second transparent window at 400,100 with a blue rectangle,
// host_note.as), clicked, dragged and sent the hotkey with
// xdotool, and read back with xprop, Xlib and screen pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop_probe.h"
#include "support/temp_folder.h"

namespace gk::test {
namespace {

constexpr int kLeft = 100, kTop = 100;          // where the skin puts its window
constexpr int kWidth = 200, kHeight = 150;      // and its size
constexpr std::uint32_t kRed = 0xE03020;        // the skin's rectangle: 40,30 to 160,120
constexpr int kNoteLeft = 400, kNoteTop = 100;  // the second window, 80 by 60
constexpr std::uint32_t kBlue = 0x2050E0;       // its rectangle: 10,10 to 70,50

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    FHost = std::make_unique<HostProcess>(GK_TEST_MOVIES "/host_skin.swf",
                                          std::vector<std::string>{GK_TEST_MOVIES "/host_note.swf"});
    // The skin's last call titles the window "ready": by then it has set everything up.
    const bool ready = WaitUntil(
        [&] {
          FWindow = x11::FindWindow(FHost->Pid(), "ready");
          return (FWindow != 0 && x11::Viewable(FWindow)) || !FHost->Running();
        },
        90000);  // a cold player starts slowly on a busy machine
    ASSERT_TRUE(ready && FWindow != 0) << "the skin did not start:\n" << FHost->Log();
    // The window manager and GTK apply position and size a little later.
    ASSERT_TRUE(WaitUntil([&] {
      const Point at = x11::Position(FWindow), size = x11::Size(FWindow);
      return at.x == kLeft && at.y == kTop && size.x == kWidth && size.y == kHeight;
    })) << "the window is not where and as large as the skin asked";
    ASSERT_TRUE(WaitUntil([&] {
      FNote = x11::FindWindow(FHost->Pid(), "note ready");
      return FNote != 0 && x11::Viewable(FNote) && x11::Position(FNote).x == kNoteLeft && x11::Size(FNote).x == 80;
    })) << "the second window did not open";
  }

  void TearDown() override {
    if (!FHost) return;
    EXPECT_EQ(FHost->Criticals(), "");
    if (HasFailure()) std::fprintf(stderr, "--- the program's trace:\n%s\n", FHost->Log().c_str());
    FHost.reset();
  }

  bool TitleBecomes(const std::string& title) {
    return WaitUntil([&] { return x11::Title(FWindow) == title; });
  }

  static std::string State(unsigned long window) {
    return Shell("xprop -id " + std::to_string(window) + " _NET_WM_STATE");
  }

  std::unique_ptr<HostProcess> FHost;
  unsigned long FWindow = 0;  // the main window
  unsigned long FNote = 0;    // the transparent window the skin opened
};

TEST_F(Desktop, TheWindowsStayAboveOtherWindowsAndHaveNoTaskbarButton) {
  for (unsigned long window : {FWindow, FNote}) {
    const std::string state = State(window);
    EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
  }
}

TEST_F(Desktop, OnlyWhatTheSkinDrawsCoversTheDesktop) {
  // The desktop's colour, as the compositor draws it beside the window.
  const std::uint32_t desktop = x11::ScreenPixel(kLeft - 30, kTop - 30);
  ASSERT_FALSE(Near(desktop, 0xFFFFFF)) << "the desktop must differ from the stage's white background";
  ASSERT_FALSE(Near(desktop, kRed));
  // Inside the rectangle: the skin's colour, once the player has drawn it.
  ASSERT_TRUE(WaitUntil([] { return Near(x11::ScreenPixel(kLeft + 100, kTop + 75), kRed); }))
      << std::hex << x11::ScreenPixel(kLeft + 100, kTop + 75);
  // Inside the window but outside the rectangle: the desktop shows through the stage.
  for (Point p : {Point{10, 10}, Point{190, 140}, Point{20, 75}, Point{100, 135}}) {
    EXPECT_TRUE(Near(x11::ScreenPixel(kLeft + p.x, kTop + p.y), desktop))
        << p.x << "," << p.y << ": " << std::hex << x11::ScreenPixel(kLeft + p.x, kTop + p.y);
  }
  EXPECT_TRUE(Near(x11::ScreenPixel(kLeft + 45, kTop + 35), kRed)) << "the rectangle's corner";
  // Half-transparent white squares: the desktop blended in.
  struct Blended {
    const char* what;
    int x;  // of the square's centre; 14 down
    double alpha;
  };
  for (const Blended& b : {Blended{"filled at alpha 60", 60, 0.6}, Blended{"filled at alpha 30", 90, 0.3},
                           Blended{"a clip at _alpha 50", 120, 0.5}}) {
    const std::uint32_t seen = x11::ScreenPixel(kLeft + b.x, kTop + 14), expected = Blend(0xFFFFFF, desktop, b.alpha);
    EXPECT_TRUE(Near(seen, expected, 6)) << b.what << ": " << std::hex << seen << " instead of " << expected;
  }

  // The same in the second window.
  ASSERT_TRUE(WaitUntil([] { return Near(x11::ScreenPixel(kNoteLeft + 40, kNoteTop + 30), kBlue); }))
      << std::hex << x11::ScreenPixel(kNoteLeft + 40, kNoteTop + 30);
  for (Point p : {Point{4, 4}, Point{75, 55}, Point{40, 55}}) {
    EXPECT_TRUE(Near(x11::ScreenPixel(kNoteLeft + p.x, kNoteTop + p.y), desktop))
        << p.x << "," << p.y << ": " << std::hex << x11::ScreenPixel(kNoteLeft + p.x, kNoteTop + p.y);
  }
}

TEST_F(Desktop, AClickCallsTheSkinWhichCallsTheHostBack) {
  const std::string click =
      "xdotool mousemove " + std::to_string(kLeft + 100) + " " + std::to_string(kTop + 75) + " click 1";
  Shell(click);
  ASSERT_TRUE(TitleBecomes("clicked 1")) << x11::Title(FWindow);
  // The host called the listener, which saved a value and read it back through the host; the
  // trace prints each request when it is answered, and the callback when it has returned.
  const std::string log = FHost->Log();
  const auto saved = log.find(
      "<invoke name=\"SaveValue\" returntype=\"xml\"><arguments><string>clicks</string>"
      "<string>1</string></arguments></invoke>");
  ASSERT_NE(saved, std::string::npos) << log;
  const auto loaded = log.find(
      "<invoke name=\"LoadValue\" returntype=\"xml\"><arguments><string>clicks</string>"
      "</arguments></invoke> -> <string>1</string>",
      saved);
  ASSERT_NE(loaded, std::string::npos) << log;
  const auto callback = log.find("callback", loaded);
  ASSERT_NE(callback, std::string::npos) << log;
  const std::string line = log.substr(callback, log.find('\n', callback) - callback);
  EXPECT_NE(line.find("<invoke name=\"onClick\" returntype=\"xml\"><arguments></arguments></invoke> -> <undefined/>"),
            std::string::npos)
      << line;
  Shell(click);
  EXPECT_TRUE(TitleBecomes("clicked 2")) << x11::Title(FWindow);
}

TEST_F(Desktop, TheHotkeyHidesEveryWindowAndShowsTheMainWindowAgainWhateverTheLockKeys) {
  // Num Lock on for the first press, Caps Lock for the second: neither may stop the hotkey.
  Shell("xdotool key Num_Lock");
  Shell("xdotool key ctrl+F1");
  Shell("xdotool key Num_Lock");
  ASSERT_TRUE(WaitUntil([&] { return !x11::Viewable(FWindow) && !x11::Viewable(FNote); }))
      << "Ctrl+F1 with Num Lock on did not hide the windows";
  Shell("xdotool key Caps_Lock");
  Shell("xdotool key ctrl+F1");
  Shell("xdotool key Caps_Lock");
  ASSERT_TRUE(WaitUntil([&] { return x11::Viewable(FWindow); }))
      << "Ctrl+F1 with Caps Lock on did not show the main window again";
  // Shown where it was, still above the others; the second window stays hidden.
  EXPECT_EQ(x11::Position(FWindow).x, kLeft);
  EXPECT_EQ(x11::Position(FWindow).y, kTop);
  // The window manager sets the state of a window it maps again a moment after the map.
  std::string state;
  EXPECT_TRUE(WaitUntil([&] {
    state = State(FWindow);
    return state.find("_NET_WM_STATE_ABOVE") != std::string::npos;
  })) << state;
  EXPECT_FALSE(x11::Viewable(FNote));
}

TEST_F(Desktop, DraggingMovesTheWindowWithTheCursor) {
  // Press over the rectangle, move in steps by (+60, +45), release.
  const int x = kLeft + 80, y = kTop + 60;
  std::string drag = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
  for (int step = 1; step <= 3; ++step) {
    drag += " mousemove " + std::to_string(x + 20 * step) + " " + std::to_string(y + 15 * step);
  }
  drag += " mouseup 1";
  Shell(drag);
  // The release is also a click: once the skin has heard it, the drag is over.
  ASSERT_TRUE(TitleBecomes("clicked 1")) << x11::Title(FWindow);
  ASSERT_TRUE(WaitUntil([&] {
    const Point p = x11::Position(FWindow);
    return p.x == kLeft + 60 && p.y == kTop + 45;
  })) << x11::Position(FWindow).x
      << "," << x11::Position(FWindow).y;
  // And the skin's drawing went with it.
  EXPECT_TRUE(WaitUntil([] { return Near(x11::ScreenPixel(kLeft + 60 + 100, kTop + 45 + 75), kRed); }));
}

TEST(DesktopStart, AProgramWhosePlayerCannotStartTriesAgainAndThenSaysSo) {
  // Without Ruffle's files every start of the player fails at once: each failure goes into the
  // trace, and after the last attempt standard error says the player could not start; the
  // program keeps running (its tray icon and hotkey still work).
  HostProcess host(GK_TEST_MOVIES "/host_skin.swf", {}, /*withRuffle=*/false);
  ASSERT_TRUE(WaitUntil(
      [&] { return host.Log().find("glimmerkit: the player could not start (") != std::string::npos; }, 90000))
      << host.Log();
  const std::string log = host.Log();
  for (const char* line : {"error             the player did not start (", "starting the player again (attempt 2 of 3)",
                           "starting the player again (attempt 3 of 3)",
                           "error             the player could not start (", ") after 3 attempts"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  }
  EXPECT_EQ(log.find(" request "), std::string::npos) << log;
  EXPECT_TRUE(host.Running());
}

TEST(DesktopStart, ASkinNamedOnTheCommandLineKeepsItsIniFilesInTheFolderGiven) {
  // The program's folder is read-only and the skin sits in a folder of its own: the INI file it
  // writes on its first frame belongs in the folder --folder names, and nowhere else.
  test::TempFolder chosen, skins;
  std::filesystem::copy_file(GK_TEST_MOVIES "/ini_skin.swf", skins / "ini_skin.swf");
  HostProcess host({.arguments = {"--folder", chosen.Path(), skins / "ini_skin.swf"}, .readOnly = true});
  ASSERT_TRUE(WaitUntil(
      [&] {
        return chosen.Read("where.ini").find("Written=on the first frame") != std::string::npos || !host.Running();
      },
      90000))
      << host.Log();
  EXPECT_TRUE(host.Running()) << host.Log();
  EXPECT_FALSE(std::filesystem::exists(host.Folder() + "/where.ini"));
  EXPECT_FALSE(skins.Exists("where.ini"));
}

}  // namespace
}  // namespace gk::test
