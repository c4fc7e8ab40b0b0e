/*
 * Checks the program's hot key from the setting's text to its effect on the windows. A setting is
 * parsed to a 16-bit shortcut word, the word is split into a key and modifiers, and starting the
 * host registers that combination with the desktop. The first tests take the conversions alone;
 * the later ones start a host and press keys on the simulated desktop. Whatever affects
 * registration, such as the ini file or a rival holder, has to be in place before Start.
 */
#include "host_fixture.h"

#include <fstream>

namespace gk::test {
namespace {

constexpr unsigned kF1 = 0x70;

// The modifiers are the top three bits: 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt. 16496 is 0x4070, so
// Ctrl with key 0x70. The lower 13 bits all belong to the key, as 0x1FFF shows.
TEST(HotKeyValue, ShortcutWordsSplitIntoKeyAndModifiers) {
  EXPECT_EQ(ShortCutToHotKey(16496), (HotKeyParts{kF1, MOD_CONTROL}));
  EXPECT_EQ(ShortCutToHotKey(0x6070), (HotKeyParts{kF1, MOD_CONTROL | MOD_SHIFT}));
  EXPECT_EQ(ShortCutToHotKey(0x8041), (HotKeyParts{0x41, MOD_ALT}));
  EXPECT_EQ(ShortCutToHotKey(0x1FFF), (HotKeyParts{0x1FFF, 0}));
}

// The whole text has to be a number: 12.5 gives the default, not 12. 0x16070 loses its top digit
// and leaves 0x6070, which is 24688.
TEST(HotKeyValue, TheSettingIsDecimalOrHexadecimalAndOtherwiseTheDefault) {
  struct Case {
    std::optional<std::string> text;
    std::uint16_t value;
  } cases[] = {
      {"24688", 0x6070},        {"0x6070", 0x6070},   {"$6070", 0x6070},
      {"x6070", 0x6070},        {"0X6070", 0x6070},   {" 24688", 0x6070},
      {"abc", kDefaultHotKey},  {"", kDefaultHotKey}, {std::nullopt, kDefaultHotKey},
      {"12.5", kDefaultHotKey}, {"0x16070", 0x6070},  // the low 16 bits count
  };
  for (const Case& c : cases)
    EXPECT_EQ(HotKeyFromSetting(c.text, kDefaultHotKey), c.value) << c.text.value_or("<none>");
}

// Unlike the plain split, the editor cuts the key to its low byte: 0x1F70 becomes 0x70.
TEST(HotKeyValue, TheEditorKeepsAOneByteKeyAndTheThreeModifiers) {
  THotKey editor;
  EXPECT_EQ(editor.Value(), kDefaultHotKey);
  editor.SetValue(0x1F70 | scAlt);
  EXPECT_EQ(editor.Value(), 0x70 | scAlt);
}

class HotkeyTest : public HostTest {
 protected:
  bool StartsHost() const override { return false; }
  // The press is delivered through the message queue, so its effect shows only after
  // ProcessMessages.
  void Press(unsigned mods = MOD_CONTROL, unsigned key = kF1) {
    ASSERT_TRUE(Desk().PressHotkey(mods, key));
    GuiLoop::ProcessMessages();
  }
};

TEST_F(HotkeyTest, CtrlF1HidesEveryWindowAndThenShowsTheMainWindowAlone) {
  host->Start();
  EXPECT_EQ(Desk().AtomName(static_cast<std::uint16_t>(HotkeyForm()->FHotKeyAtom)), kHotKeyAtomName);
  TFlashForm& plain = Made<TFlashForm>("NewWindow");
  TTransparentFlashForm& bare = Made<TTransparentFlashForm>("NewWindowTransparent");
  Press();
  EXPECT_FALSE(MainForm()->Visible());
  EXPECT_FALSE(plain.Visible());
  EXPECT_FALSE(bare.Visible());
  Press();
  EXPECT_TRUE(MainForm()->Visible());
  EXPECT_FALSE(plain.Visible());
  EXPECT_FALSE(bare.Visible());

  // Only the main window counts: hidden by MainHide, it comes back and the others stay as they are.
  Call(bare, Invoke("Show"));
  // One window is still visible here, yet the press shows rather than hides, because the main
  // window's state alone decides.
  CallMain(Invoke("MainHide"));
  Press();
  EXPECT_TRUE(MainForm()->Visible());
  EXPECT_TRUE(bare.Visible());
}

TEST_F(HotkeyTest, TheIniFileBesideTheExecutableNamesTheCombination) {
  std::vector<std::string> asked;
  Rebuild(
      Builder().WithHotKeyIniReader([&](const std::string& file, const std::string& section, const std::string& key) {
        asked = {file, section, key};
        return std::optional<std::string>("$6070");
      }));
  host->Start();
  EXPECT_EQ(asked, (std::vector<std::string>{Exe("Glimmerkit.ini"), "HotKey", "HotKey"}));
  // The setting replaces the default Ctrl+F1 instead of adding to it.
  EXPECT_FALSE(Desk().PressHotkey(MOD_CONTROL, kF1));
  Press(MOD_CONTROL | MOD_SHIFT, kF1);
  EXPECT_FALSE(MainForm()->Visible());
}

// Section and key names match in any case. 0x8070 is Alt with F1; an unreadable value or a wrong
// section gives the default.
TEST_F(HotkeyTest, TheValueIsReadFromGlimmerkitIniInDecimalOrHexadecimal) {
  struct Case {
    const char* file;  // nullptr: no file
    unsigned mods;
  } cases[] = {
      {nullptr, MOD_CONTROL},
      {"[HotKey]\nHotKey=24688\n", MOD_CONTROL | MOD_SHIFT},
      {"[HotKey]\nHotKey=0x6070\n", MOD_CONTROL | MOD_SHIFT},
      {"[hotkey]\nhotkey=$6070\n", MOD_CONTROL | MOD_SHIFT},
      {"[HotKey]\nHotKey=x8070\n", MOD_ALT},
      {"[HotKey]\nHotKey=abc\n", MOD_CONTROL},
      {"[Other]\nHotKey=24688\n", MOD_CONTROL},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(exeFolder / "Glimmerkit.ini");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Start reads it.
    if (c.file) std::ofstream(exeFolder / "Glimmerkit.ini") << c.file;
    host->Start();
    ASSERT_EQ(Desk().Hotkeys().size(), 1u) << (c.file ? c.file : "no file");
    EXPECT_EQ(Desk().Hotkeys()[0].Modifiers, c.mods) << (c.file ? c.file : "no file");
    EXPECT_EQ(Desk().Hotkeys()[0].VirtualKey, kF1);
    // Dropping the host also drops its hot key, so the next round again finds exactly one.
    Rebuild(Builder());
  }
}

TEST_F(HotkeyTest, ACombinationHeldElsewhereFailsSilently) {
  Desk().TakeHotkeyElsewhere(MOD_CONTROL, kF1);
  host->Start();
  EXPECT_FALSE(Desk().PressHotkey(MOD_CONTROL, kF1));
  EXPECT_TRUE(MainForm()->Visible());
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace gk::test
