// The demo gadget as a user meets it: the program started with the demo skin (skin.swf) and its
// note movie in a folder of their own, a note opened with a right click, English and Chinese
// typed into it with xdotool, and the program started again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "desktop_probe.h"
#include "support/temp_folder.h"

namespace gk::test {
namespace {

// The demo's INI file as text (it is written in the Chinese ANSI code page, GBK).
std::string DemoIni(const test::TempFolder& folder) {
  return Shell("iconv -f GBK -t UTF-8 '" + folder / "demo.ini" + "' 2>/dev/null");
}

TEST(DemoGadget, ANoteKeepsTheEnglishAndChineseTypedIntoItAcrossARestart) {
  test::TempFolder folder;
  for (const char* movie : {"skin.swf", "demo_note.swf"}) {
    std::filesystem::copy_file(std::string(GK_DEMO_MOVIES "/") + movie, folder / movie);
  }
  const HostStart start{.arguments = {folder / "skin.swf"}};
  Point noteAt;
  {
    HostProcess host(start);
    const unsigned long skin = WaitForWindow(host, "Glimmerkit demo");
    ASSERT_NE(skin, 0u) << host.Log();
    const Point at = x11::Position(skin);
    Shell("xdotool mousemove " + std::to_string(at.x + 80) + " " + std::to_string(at.y + 80) + " click 3");
    const unsigned long note = WaitForWindow(host, "Note 1");
    ASSERT_NE(note, 0u) << "no note opened:\n" << host.Log();
    noteAt = x11::Position(note);
    // Into the text, below the note's top bar.
    Shell("xdotool mousemove " + std::to_string(noteAt.x + 60) + " " + std::to_string(noteAt.y + 60) +
          " click 1 sleep 0.5 type --delay 60 'Buy milk'");
    Shell("xdotool key Return sleep 0.2 type --delay 120 '买牛奶'");
    EXPECT_TRUE(WaitUntil([&] {
      const std::string ini = DemoIni(folder);
      return ini.find("Line1=\"Buy milk\"") != std::string::npos && ini.find("Line2=\"买牛奶\"") != std::string::npos;
    })) << DemoIni(folder)
        << host.Log();
    EXPECT_EQ(x11::Position(note).x, noteAt.x) << "typing moved the note";
    EXPECT_EQ(host.Criticals(), "");
  }
  // Started again, the note comes back where it was, showing its text.
  HostProcess host(start);
  const unsigned long note = WaitForWindow(host, "Note 1");
  ASSERT_NE(note, 0u) << "the note did not come back:\n" << host.Log();
  EXPECT_EQ(x11::Position(note).x, noteAt.x);
  EXPECT_EQ(x11::Position(note).y, noteAt.y);
  EXPECT_NE(host.Log().find("-> <string>买牛奶</string>"), std::string::npos) << host.Log();
  // The note's text area (below its bar) holds dark letters on yellow.
  double dark = 0;
  EXPECT_TRUE(WaitUntil([&] {
    dark = x11::DarkShare(noteAt.x + 10, noteAt.y + 28, 140, 40);
    return dark > 0.01;
  })) << dark;
  EXPECT_EQ(host.Criticals(), "");
}

}  // namespace
}  // namespace gk::test
