// `glimmerkit --watch SKIN.as` on a real desktop: the program plays the skin from its source;
// each save of the source is played in the same process and the same window within 2 s; a save
// that does not compile leaves the old movie playing and shows its error in a window of its own
// on the screen, until a save compiles again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "desktop_probe.h"
#include "support/temp_folder.h"

namespace gk::test {
namespace {

constexpr int kLeft = 150, kTop = 300;  // where every version puts its window
constexpr int kSavedWithin = 2000;      // ms from a save to the new movie playing

// A version of the skin: it places its window and titles it with its version.
std::string Skin(const std::string& version) {
  return "//#swf version=8 width=200 height=150 background=#FFFFFF\n"
         "//#rect 40 30 120 90 #E03020\n"
         "GK.SetSize(200, 150);\n"
         "GK.MoveTo(" +
         std::to_string(kLeft) + ", " + std::to_string(kTop) +
         ");\n"
         "GK.SetTitle(\"" +
         version + "\");\n";
}

// As most editors save: a temporary file beside it, renamed over it.
void SaveByRename(const test::TempFolder& dir, const std::string& name, const std::string& text) {
  dir.Write(name + ".tmp", text);
  ASSERT_EQ(std::rename((dir / (name + ".tmp")).c_str(), (dir / name).c_str()), 0);
}

// As others do: the file truncated, then written in two parts.
void SaveInPlace(const test::TempFolder& dir, const std::string& name, const std::string& text) {
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out << std::flush;
  out << text.substr(0, text.size() / 2) << std::flush;
  out << text.substr(text.size() / 2);
}

// The program's window whose title starts with this, or 0.
unsigned long WindowTitled(pid_t pid, const std::string& start) {
  for (unsigned long window : x11::WindowsOf(pid))
    if (x11::Title(window).rfind(start, 0) == 0) return window;
  return 0;
}

TEST(DesktopWatch, SavesOfTheSourcePlayInTheSameWindowAndABrokenOneShowsItsError) {
  test::TempFolder skins;
  skins.Write("skin.as", Skin("version 1"));
  HostProcess host({.arguments = {"--watch", skins / "skin.as"}});
  const unsigned long window = WaitForWindow(host, "version 1");
  ASSERT_NE(window, 0u) << "the skin did not start from its source:\n" << host.Log();

  // A new version, saved: played in the same window of the same process.
  auto saved = std::chrono::steady_clock::now();
  SaveByRename(skins, "skin.as", Skin("version 2"));
  ASSERT_TRUE(WaitUntil([&] { return x11::Title(window) == "version 2"; }, kSavedWithin)) << x11::Title(window) << "\n"
                                                                                          << host.Log();
  std::fprintf(
      stderr, "version 2 played %lld ms after its save\n",
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - saved).count()));
  EXPECT_TRUE(host.Running());
  EXPECT_EQ(x11::Position(window).x, kLeft);
  EXPECT_EQ(x11::Position(window).y, kTop);

  // A broken save: the error as the compiler prints it, on standard error and on the screen.
  SaveInPlace(skins, "skin.as", Skin("version 3") + "GK.SetTitle(;\n");
  const std::string error = (skins / "skin.as") + ":6: error: ";
  unsigned long shown = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shown = WindowTitled(host.Pid(), "Glimmerkit: " + error);
        return shown != 0 && x11::Viewable(shown);
      },
      kSavedWithin + 3000))
      << host.Log();
  EXPECT_NE(host.Log().find(error), std::string::npos) << host.Log();
  // The window shows the line (dark text on a pale ground) once its player has drawn it.
  EXPECT_TRUE(WaitUntil([&] {
    const Point at = x11::Position(shown), size = x11::Size(shown);
    return x11::DarkShare(at.x + 4, at.y + 4, size.x - 8, size.y - 8) > 0.005;
  })) << "the error window shows no text";
  EXPECT_EQ(x11::Title(window), "version 2") << "the old movie plays on";

  // Mended: played, and the error goes away.
  SaveByRename(skins, "skin.as", Skin("version 4"));
  ASSERT_TRUE(WaitUntil([&] { return x11::Title(window) == "version 4"; }, kSavedWithin)) << host.Log();
  EXPECT_TRUE(WaitUntil([&] { return !x11::Viewable(shown); }));
  EXPECT_TRUE(host.Running());
}

TEST(DesktopWatch, ASourceThatDoesNotCompileEndsTheProgramBeforeAnyWindow) {
  test::TempFolder skins;
  skins.Write("skin.as", "GK.SetTitle(\"never\");\nvar = 1;\n");
  int status = -1;
  const std::string out = Shell(std::string(GK_PROGRAM) + " --watch " + (skins / "skin.as") + " 2>&1", &status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_EQ(out.rfind((skins / "skin.as") + ":2: error: ", 0), 0u) << out;
}

}  // namespace
}  // namespace gk::test
