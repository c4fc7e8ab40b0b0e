// INI files on disk: the file in the ANSI code page, values as the Windows functions give them
// back, and writes that either happen whole or fail naming the file.
#include "seam/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/host.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"
#include "support/temp_folder.h"

namespace gk {
namespace {
using test::TempFolder;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { host = HostBuilder().WithPlatform(std::make_unique<sim::SimPlatform>()).Build(); }
  std::unique_ptr<Host> host;
  IniFile Ini(const std::string& name = "a.ini") { return IniFile(dir / name); }
  TempFolder dir;
};

TEST_F(IniFileTest, AFileWrittenOnWindowsReadsTheSame) {
  // GBK text, CR LF, blanks, other letter case, quotes and a comment, as a skin on Windows leaves it.
  dir.Write("a.ini",
            "; settings\r\n"
            "[\xC9\xE8\xD6\xC3]\r\n"          // [设置]
            "  Name = \xD5\xC5\xC8\xFD \r\n"  // Name = 张三
            "Quoted=\"  padded  \"\r\n"
            "Single='x'\r\n"
            "Unpaired=\"x\r\n"
            "Count=0x10\r\n");
  IniFile ini = Ini();
  EXPECT_EQ(ini.ReadString("设置", "name", "?"), "张三");
  EXPECT_EQ(ini.ReadString("设置", "QUOTED", "?"), "  padded  ");
  EXPECT_EQ(ini.ReadString("设置", "Single", "?"), "x");
  EXPECT_EQ(ini.ReadString("设置", "Unpaired", "?"), "\"x");
  EXPECT_EQ(ini.ReadInteger("设置", "Count", 0), 16);
  EXPECT_EQ(ini.ReadString("设置", "missing", "def  "), "def");  // trailing blanks of a default go
  EXPECT_EQ(ini.ReadString("nosuch", "Name", "d"), "d");
  EXPECT_EQ(Ini("none.ini").ReadString("设置", "Name", "d"), "d");
}

TEST_F(IniFileTest, WritesTheAnsiCodePageWithCrLf) {
  IniFile ini = Ini();
  ini.WriteString("设置", "名字", "张三");
  ini.WriteString("设置", "Other", "x");
  EXPECT_EQ(dir.Read("a.ini"), "[\xC9\xE8\xD6\xC3]\r\n\xC3\xFB\xD7\xD6=\xD5\xC5\xC8\xFD\r\nOther=x\r\n");
  EXPECT_EQ(ini.ReadString("设置", "名字", ""), "张三");
}

TEST_F(IniFileTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  Ini().WriteString("s", "k", "a\xF0\x9F\x98\x80z");  // an emoji has no place in GBK
  EXPECT_EQ(Ini().ReadString("s", "k", ""), "a?z");
}

TEST_F(IniFileTest, ValuesReadBackAreCutAt2047AnsiCharacters) {
  Ini().WriteString("s", "long", std::string(3000, 'x'));
  EXPECT_EQ(Ini().ReadString("s", "long", ""), std::string(2047, 'x'));
  EXPECT_EQ(Ini().ReadString("s", "none", std::string(3000, 'd')), std::string(2047, 'd'));

  // Double-byte characters count two; one that would straddle the limit is left out whole.
  std::string chinese;
  for (int i = 0; i < 1100; ++i) chinese += "中";
  Ini().WriteString("s", "odd", "a" + chinese);
  Ini().WriteString("s", "even", chinese);
  EXPECT_EQ(Ini().ReadString("s", "odd", ""), "a" + chinese.substr(0, 1023 * 3));  // 2,047 bytes
  EXPECT_EQ(Ini().ReadString("s", "even", ""), chinese.substr(0, 1023 * 3));       // 2,046 bytes
}

TEST_F(IniFileTest, NumbersAndBooleansReadAsTheIniClassReadsThem) {
  struct Case {
    const char* stored;
    std::int32_t asInteger;  // default 7
    bool asBool;             // default true
  };
  const Case cases[] = {{"12", 12, true}, {"0", 0, false}, {"0x10", 16, true}, {"0X1f", 31, true}, {"-3", -3, true},
                        {"yes", 7, true}, {"", 7, true},   {"1.5", 7, true},   {"$FF", 255, true}};
  for (const Case& c : cases) {
    Ini().WriteString("n", "v", c.stored);
    EXPECT_EQ(Ini().ReadInteger("n", "v", 7), c.asInteger) << c.stored;
    EXPECT_EQ(Ini().ReadBool("n", "v", true), c.asBool) << c.stored;
  }
  EXPECT_FALSE(Ini().ReadBool("n", "missing", false));
}

TEST_F(IniFileTest, ARefusedWriteNamesTheFileAndLeavesNothingBehind) {
  dir.Write("ro.ini", "[s]\r\nk=1\r\n");
  std::filesystem::permissions(dir / "ro.ini", std::filesystem::perms::owner_read);
  std::filesystem::create_directory(dir / "folder.ini");
  for (const std::string& name : {std::string("missing/a.ini"), std::string("ro.ini"), std::string("folder.ini")}) {
    SCOPED_TRACE(name);
    try {
      Ini(name).WriteString("s", "k", "2");
      ADD_FAILURE() << "the write was not refused";
    } catch (const IniWriteError& e) {
      EXPECT_NE(std::string(e.what()).find(dir / name), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(dir.Read("ro.ini"), "[s]\r\nk=1\r\n");
  EXPECT_EQ(dir.EntryCount(), 2u);  // ro.ini and folder.ini: no temporary file left
}

TEST_F(IniFileTest, AnEmptySectionOrKeyNameIsRefused) {
  EXPECT_THROW(Ini().WriteString("", "k", "v"), IniWriteError);
  EXPECT_THROW(Ini().WriteString("s", "  ", "v"), IniWriteError);
  EXPECT_FALSE(dir.Exists("a.ini"));
}

TEST_F(IniFileTest, ARewrittenFileKeepsItsPermissionsAndFollowsALink) {
  dir.Write("real.ini", "[s]\r\nk=1\r\n");
  std::filesystem::permissions(dir / "real.ini", std::filesystem::perms(0640));
  std::error_code ec;
  std::filesystem::create_symlink(dir / "real.ini", dir / "link.ini", ec);
  if (ec) GTEST_SKIP() << "this system makes no symbolic links here: " << ec.message();
  Ini("link.ini").WriteString("s", "k", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(dir.Read("real.ini"), "[s]\r\nk=2\r\n");
  EXPECT_EQ(std::filesystem::status(dir / "real.ini").permissions(), std::filesystem::perms(0640));
}

}  // namespace
}  // namespace gk
