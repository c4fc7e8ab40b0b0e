// The system's private-profile functions and the portable engine, side by side: every case runs
// through both, each in a temporary folder of its own, and must give the same reads and leave the
// same file bytes. Runs under the system's ANSI code page, which the host then uses for the files.
// The few cases where the two differ say why, and which of them Windows itself agrees with.
#include "backends/win32/win32_api.h"
#include "backends/win32/system/win32_profile_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "storage/profile_store.h"
#include "support/temp_folder.h"
#include "util/text.h"

namespace gk::test {
namespace {

namespace fs = std::filesystem;

// One call of a store. A read: key in section with def and a buffer of bufferSize characters.
// A write: key in section set to value (def unused).
struct Step {
  bool write = false;
  std::string section;
  std::string key;
  std::string value;  // the default of a read, the value of a write
  std::size_t bufferSize = 2048;
};

Step Read(std::string section, std::string key, std::string def = "(default)", std::size_t bufferSize = 2048) {
  return {false, std::move(section), std::move(key), std::move(def), bufferSize};
}
Step Write(std::string section, std::string key, std::string value) {
  return {true, std::move(section), std::move(key), std::move(value)};
}

// Whether the two stores give the same outcome for a case, and when not, who departs from Windows.
enum class Agreement {
  Same,
  WineDiffers,      // Wine's functions depart from Windows, which the portable engine follows
  PortableDiffers,  // the portable engine departs from Windows, which Wine's functions follow
};

struct ProfileCase {
  const char* name;
  std::optional<std::string> file;  // the file's text (UTF-8, stored in the ANSI code page); none: no file
  std::vector<Step> steps;
  Agreement agreement = Agreement::Same;
  const char* why = "";                  // for a case that differs: how, and what Windows does
  std::string fileName = "profile.ini";  // where the steps go, within the case's folder
  bool heldOpen = false;                 // another handle holds the file, sharing nothing
};

// A path as the host gives it: UTF-8, with '/' between folders ("C:/Games/Skin/skin.ini").
std::string Utf8(const fs::path& path) { return text::Utf16ToUtf8(path.generic_u16string()); }

bool UnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// What a store did with a case: each read's value or each write's outcome, then the file's bytes.
std::vector<std::string> RunCase(ProfileStore& store, const ProfileCase& c, const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path path = folder / c.fileName;
  if (c.file) std::ofstream(path, std::ios::binary) << text::Utf8ToAnsi(*c.file);
  HANDLE holder = c.heldOpen ? ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
  std::vector<std::string> outcome;
  const std::string pathText = Utf8(path);
  for (const Step& step : c.steps) {
    if (!step.write) {
      outcome.push_back("read: " + store.GetString(pathText, step.section, step.key, step.value, step.bufferSize));
      continue;
    }
    try {
      store.WriteString(pathText, step.section, step.key, step.value);
      outcome.push_back("written");
    } catch (const IniWriteError&) {
      outcome.push_back("refused");
    }
  }
  if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
  std::ifstream in(path, std::ios::binary);
  outcome.push_back(in ? "file: " + std::string(std::istreambuf_iterator<char>(in), {}) : "no file");
  return outcome;
}

// Words beyond ASCII in the system's code page: Chinese in GBK, Japanese in Shift-JIS, accented
// Latin in the Western code page. The first candidate the code page holds whole.
std::string LocalWord(int variant) {
  const char* candidates[][2] = {{"设置", "音量"}, {"設定", "音量"}, {"Grüße", "Größe"}, {"Ωμέγα", "Άλφα"}};
  for (const auto& pair : candidates) {
    std::string word = pair[variant];
    std::string ansi = text::Utf8ToAnsi(word);
    if (ansi.find('?') == std::string::npos && text::AnsiToUtf8(ansi) == word) return word;
  }
  return variant == 0 ? "plain" : "word";
}

class Win32ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { text::SetAnsiCodePage(static_cast<int>(::GetACP())); }

  void ExpectSameAsPortable(const std::vector<ProfileCase>& cases) {
    win32::Win32ProfileStore system;
    int index = 0;
    for (const ProfileCase& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string folder = "case" + std::to_string(index++);
      std::vector<std::string> portable = RunCase(PortableProfileStore(), c, FRoot / "portable" / folder);
      std::vector<std::string> native = RunCase(system, c, FRoot / "system" / folder);
      const bool differs =
          c.agreement == Agreement::PortableDiffers || (c.agreement == Agreement::WineDiffers && UnderWine());
      if (differs) {  // still so; once the two agree, the case's mark goes
        EXPECT_NE(portable, native) << c.why;
      } else {
        EXPECT_EQ(portable, native);
      }
    }
  }

  TempFolder FTemp;
  const fs::path& FRoot = FTemp.Dir();
};

TEST_F(Win32ProfileStoreTest, ReadsAsThePortableEngine) {
  const std::string word = LocalWord(0), other = LocalWord(1);
  const std::string longValue(3000, 'v');
  ExpectSameAsPortable({
      {"no file", std::nullopt, {Read("s", "k"), Read("s", "k", "")}},
      {"no section", "[t]\r\nk=1\r\n", {Read("s", "k")}},
      {"no key", "[s]\r\nj=1\r\n", {Read("s", "k")}},
      {"default with blanks", std::nullopt, {Read("s", "k", "  padded  "), Read("s", "k", "\"quoted\"")}},
      {"value", "[s]\r\nk=v\r\n", {Read("s", "k")}},
      {"blanks around names and values", "[ s ]\r\n  k  =  a b  \t\r\n", {Read("s", "k")}},
      {"quotes",
       "[s]\r\nd=\"two\"\r\nq='one'\r\nm=\"mixed'\r\ne=\"\"\r\ni=a\"b\"\r\nh=\"\r\n",
       {Read("s", "d"), Read("s", "q"), Read("s", "m"), Read("s", "e"), Read("s", "i"), Read("s", "h")}},
      {"empty value and no equals sign", "[s]\r\ne=\r\nbare\r\n", {Read("s", "e"), Read("s", "bare")}},
      {"comments",
       "[s]\r\n;k=hidden\r\nk=v ; kept\r\n",
       {Read("s", "k"), Read("s", ";k")},
       Agreement::WineDiffers,
       "Wine keeps a comment line as a key named ';k' and answers it; Windows skips comment lines"},
      {"keys before any section", "k=early\r\n[s]\r\nj=1\r\n", {Read("s", "k")}},
      {"duplicate sections",
       "[s]\r\nk=first\r\n[t]\r\n[S]\r\nk=second\r\nj=later\r\n",
       {Read("s", "k"), Read("s", "j")}},
      {"duplicate keys", "[s]\r\nk=first\r\nK=second\r\n", {Read("s", "k")}},
      {"case of names", "[SeCtIoN]\r\nKeY=v\r\n", {Read("section", "key"), Read("SECTION", "KEY")}},
      {"line ends", "[s]\nlf=1\nk=2\r\nlast=3\r", {Read("s", "lf"), Read("s", "k"), Read("s", "last")}},
      {"lines ended by CR alone",
       "[s]\rk=1\rj=2\r",
       {Read("s", "k"), Read("s", "j")},
       Agreement::PortableDiffers,
       "Windows and Wine end a line at a lone CR; the portable engine reads the file as one line"},
      {"doubled quotes", "[s]\r\nk=\"\"x\"\"\r\n", {Read("s", "k")}},
      {"long value", "[s]\r\nk=" + longValue + "\r\n", {Read("s", "k"), Read("s", "k", "", 3001)}},
      {"small buffers",
       "[s]\r\nk=abcdef\r\nq=\"abcdef\"\r\n",
       {Read("s", "k", "", 4), Read("s", "k", "", 1), Read("s", "k", "", 7), Read("s", "q", "", 4),
        Read("s", "none", "default", 4)}},
      {"text beyond ASCII",
       "[" + word + "]\r\n" + other + "=" + word + other + "\r\n",
       {Read(word, other), Read(word, other, "", 3), Read(word, "x", other)}},
  });
}

TEST_F(Win32ProfileStoreTest, WritesAsThePortableEngine) {
  const std::string word = LocalWord(0), other = LocalWord(1);
  ExpectSameAsPortable({
      {"a new file", std::nullopt, {Write("s", "k", "v")}},
      {"a new section after text without a line break", "[t]\r\nj=1", {Write("s", "k", "v")}},
      {"a new key after the section's last key",
       "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n",
       {Write("s", "k", "v")},
       Agreement::WineDiffers,
       "Wine writes the whole file anew and drops the blank line before [t]; Windows keeps the lines it does "
       "not change"},
      {"a new key in a section without keys", "[s]\r\n[t]\r\n", {Write("s", "k", "v")}},
      {"a new key in an empty file", "", {Write("s", "k", "v")}},
      {"a value replaced, the name's spelling kept", "[S]\r\nKey = old \r\nx=1\r\n", {Write("s", "key", "new")}},
      {"the same value again", "[s]\nk=v\n", {Write("s", "k", "v")}},
      {"an empty value deletes nothing", "[s]\r\nk=v\r\n", {Write("s", "k", ""), Read("s", "k")}},
      {"blanks around a written value", "[s]\r\n", {Write("s", "k", "  v  "), Read("s", "k")}},
      {"the first of duplicate keys", "[s]\r\nk=1\r\nk=2\r\n", {Write("s", "k", "3")}},
      {"text beyond ASCII", std::nullopt, {Write(word, other, word), Read(word, other)}},
      {"comments and blank lines kept",
       "; top\r\n[s]\r\n; note\r\nk=1\r\n\r\n[t]\r\nj=2\r\n",
       {Write("s", "k", "2")},
       Agreement::WineDiffers,
       "Wine writes the whole file anew and drops the blank line before [t]; Windows keeps the lines it does "
       "not change"},
      {"a folder that does not exist",
       std::nullopt,
       {Write("s", "k", "v")},
       Agreement::Same,
       "",
       "missing/profile.ini"},
      {"a parent step in the path",
       std::nullopt,
       {Write("s", "k", "v"), Read("s", "k")},
       Agreement::Same,
       "",
       "missing/../profile.ini"},
      {"a file another program holds",
       "[s]\r\nk=1\r\n",
       {Read("s", "k"), Write("s", "k", "2")},
       Agreement::Same,
       "",
       "profile.ini",
       true},
  });
}

// The functions take the file's name in the ANSI code page, which holds no emoji: such a file is
// out of their reach, as it was for the programs that used them.
TEST_F(Win32ProfileStoreTest, AFileTheCodePageCannotNameReadsAsMissingAndIsNeverWritten) {
  const fs::path folder = FRoot / fs::path(u"\U0001F600");
  std::error_code error;
  // Wine names files in the locale's character set, which may lack the emoji too.
  if (!fs::create_directories(folder, error)) GTEST_SKIP() << "no folder of that name here: " << error.message();
  const fs::path path = folder / "profile.ini";
  std::ofstream(path, std::ios::binary) << "[s]\r\nk=1\r\n";
  win32::Win32ProfileStore system;
  EXPECT_EQ(system.GetString(Utf8(path), "s", "k", "default", 2048), "default");
  EXPECT_THROW(system.WriteString(Utf8(path), "s", "k", "2"), IniWriteError);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[s]\r\nk=1\r\n");
}

}  // namespace
}  // namespace gk::test
