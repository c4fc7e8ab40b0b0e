// The INI text engine against the Windows private-profile conventions.
#include "storage/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace gk {
namespace {

struct FindCase {
  const char* what;
  const char* file;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

class IniFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(IniFindTest, FindsWhatWindowsFinds) {
  const FindCase& c = GetParam();
  EXPECT_EQ(IniText(c.file).Find(c.section, c.key), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFindTest,
    ::testing::Values(FindCase{"plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
                      FindCase{"names without regard to case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
                      FindCase{"blanks around names and value", "  [ s ]  \r\n  k \t=  v w \t\r\n", "s", "k", "v w"},
                      FindCase{"blanks around the names asked for", "[s]\r\nk=v\r\n", "  s ", " k ", "v"},
                      FindCase{"LF line ends", "[s]\nk=v\n", "s", "k", "v"},
                      FindCase{"no line break at the end", "[s]\r\nk=v", "s", "k", "v"},
                      FindCase{"first key of a name wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
                      FindCase{"only the first section of a name is searched", "[s]\r\na=1\r\n[S]\r\nk=2\r\n", "s", "k",
                               std::nullopt},
                      FindCase{"key in another section", "[a]\r\nk=1\r\n[b]\r\nj=2\r\n", "b", "k", std::nullopt},
                      FindCase{"missing section", "[a]\r\nk=1\r\n", "b", "k", std::nullopt},
                      FindCase{"empty file", "", "s", "k", std::nullopt},
                      FindCase{"keys before any section are never found", "k=0\r\n[s]\r\n", "s", "k", std::nullopt},
                      FindCase{"empty value is a value", "[s]\r\nk=\r\n", "s", "k", ""},
                      FindCase{"a line without '=' has no value", "[s]\r\nk\r\n", "s", "k", std::nullopt},
                      FindCase{"quotes are kept here", "[s]\r\nk=\"v\"\r\n", "s", "k", "\"v\""},
                      FindCase{"value holds further '='", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
                      FindCase{"comment lines are not keys", "[s]\r\n;k=1\r\nk=2\r\n", "s", "k", "2"},
                      FindCase{"section name runs to the last ']'", "[a]b]\r\nk=1\r\n", "a]b", "k", "1"},
                      FindCase{"'[' without ']' is a key line", "[s]\r\n[x=1\r\n", "s", "[x", "1"},
                      FindCase{"empty key name", "[s]\r\n=v\r\n", "s", "", std::nullopt},
                      FindCase{"empty section name", "[]\r\nk=v\r\n", "", "k", std::nullopt},
                      FindCase{"GBK names", "[\xD6\xD0\xCE\xC4]\r\n\xC3\xFB=\xD6\xB5\r\n", "\xD6\xD0\xCE\xC4",
                               "\xC3\xFB", "\xD6\xB5"}));

struct SetCase {
  const char* what;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

class IniSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(IniSetTest, EditsAsWindowsEdits) {
  const SetCase& c = GetParam();
  IniText ini(c.before);
  ini.Set(c.section, c.key, c.value);
  EXPECT_EQ(ini.Bytes(), c.after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniSetTest,
    ::testing::Values(
        SetCase{"new file", "", "App", "key", "v", "[App]\r\nkey=v\r\n"},
        SetCase{"new section goes at the end, no blank line", "[A]\r\nk=1\r\n", "B", "j", "2",
                "[A]\r\nk=1\r\n[B]\r\nj=2\r\n"},
        SetCase{"new section after a last line without break", "[A]\r\nk=1", "B", "j", "2",
                "[A]\r\nk=1\r\n[B]\r\nj=2\r\n"},
        SetCase{"new key after the section's last key line", "[A]\r\nk=1\r\n\r\n; about B\r\n[B]\r\n", "a", "j", "2",
                "[A]\r\nk=1\r\nj=2\r\n\r\n; about B\r\n[B]\r\n"},
        SetCase{"new key in a section without keys", "[A]\r\n\r\n[B]\r\n", "A", "j", "2", "[A]\r\nj=2\r\n\r\n[B]\r\n"},
        SetCase{"new key at a last line without break", "[A]\r\nk=1", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
        SetCase{"existing key keeps its spelling and line end", "[A]\nKey = old \nz=1\n", "a", "KEY", "new",
                "[A]\nKey=new\nz=1\n"},
        SetCase{"only the first key of a name changes", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3",
                "[A]\r\nk=3\r\nk=2\r\n"},
        SetCase{"leading blanks of a value are dropped, trailing kept", "", "A", "k", "  v ", "[A]\r\nk=v \r\n"},
        SetCase{"empty value", "", "A", "k", "", "[A]\r\nk=\r\n"},
        SetCase{"names are written trimmed", "", " A ", " k ", "v", "[A]\r\nk=v\r\n"},
        SetCase{"other lines keep their bytes", "junk\x01\r\n[A]\r\n;c\r\nk=1\r\n", "A", "k", "2",
                "junk\x01\r\n[A]\r\n;c\r\nk=2\r\n"}));

// Whatever line break the file's last line ends with, what is added starts on a line of its own
// and every key already there keeps its value.
struct LastBreakCase {
  const char* what;
  const char* ending;  // of the file's last line
  const char* added;   // what separates the old text from the new line
  friend void PrintTo(const LastBreakCase& c, std::ostream* os) { *os << c.what; }
};

class IniLastLineBreakTest : public ::testing::TestWithParam<LastBreakCase> {};

TEST_P(IniLastLineBreakTest, NewLinesStartOnALineOfTheirOwn) {
  const LastBreakCase& c = GetParam();
  const std::string ending = c.ending, added = c.added;

  IniText afterKey("[s]\r\nk=v" + ending);
  afterKey.Set("s", "k2", "w");
  EXPECT_EQ(afterKey.Bytes(), "[s]\r\nk=v" + ending + added + "k2=w\r\n");
  EXPECT_EQ(afterKey.Find("s", "k"), "v");
  EXPECT_EQ(afterKey.Find("s", "k2"), "w");

  IniText afterHeader("[s]" + ending);
  afterHeader.Set("s", "k2", "w");
  EXPECT_EQ(afterHeader.Bytes(), "[s]" + ending + added + "k2=w\r\n");
  EXPECT_EQ(afterHeader.Find("s", "k2"), "w");

  IniText newSection("[s]\r\nk=v" + ending);
  newSection.Set("t", "k2", "w");
  EXPECT_EQ(newSection.Bytes(), "[s]\r\nk=v" + ending + added + "[t]\r\nk2=w\r\n");
  EXPECT_EQ(newSection.Find("s", "k"), "v");
  EXPECT_EQ(newSection.Find("t", "k2"), "w");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniLastLineBreakTest,
                         ::testing::Values(LastBreakCase{"CRLF", "\r\n", ""}, LastBreakCase{"LF", "\n", ""},
                                           LastBreakCase{"LoneCR", "\r", "\r\n"}, LastBreakCase{"None", "", "\r\n"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(IniTextTest, SettingTheSameValueAgainChangesNothing) {
  IniText ini("[A]\r\nk = v\r\n");
  EXPECT_FALSE(ini.Set("A", "k", "v"));
  EXPECT_EQ(ini.Bytes(), "[A]\r\nk = v\r\n");
  EXPECT_TRUE(ini.Set("A", "k", "w"));
}

TEST(IniTextTest, NamesBeyondAsciiMatchWithoutRegardToCase) {
  EXPECT_TRUE(IniNamesEqual("Key", "kEY"));
  EXPECT_FALSE(IniNamesEqual("Key", "Keys"));
  // GBK full-width Latin capital A (A3 C1) and small a (A3 E1).
  EXPECT_TRUE(IniNamesEqual("\xA3\xC1", "\xA3\xE1"));
  // Two different GBK characters whose trail bytes differ only as ASCII letters would in case.
  EXPECT_FALSE(IniNamesEqual("\x81\x41", "\x81\x61"));
}

}  // namespace
}  // namespace gk
