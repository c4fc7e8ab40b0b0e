// The shell: the browser command from the registry, opening files and programs.
#include <stdexcept>

#include "backends/win32/wide_text.h"
#include "desktop_test_support.h"
#include "support/temp_folder.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using ShellTest = DesktopTest;

// HKEY_CLASSES_ROOT seen through a key of the test's own, so the prefix's classes stay as they are.
class OwnClassesRoot {
 public:
  OwnClassesRoot() {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, kPath, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &FKey,
                      nullptr);
    ::RegOverridePredefKey(HKEY_CLASSES_ROOT, FKey);
  }
  ~OwnClassesRoot() {
    ::RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    ::RegCloseKey(FKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPath);
  }
  // Sets the default value of http\shell\open\command (type REG_NONE: the key alone).
  void SetCommand(DWORD type, const void* data, DWORD size) {
    HKEY command = nullptr;
    ::RegCreateKeyExW(FKey, L"http\\shell\\open\\command", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &command, nullptr);
    if (type != REG_NONE) ::RegSetValueExW(command, nullptr, 0, type, static_cast<const BYTE*>(data), size);
    ::RegCloseKey(command);
  }
  void SetText(DWORD type, const std::wstring& text) {
    SetCommand(type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

 private:
  static constexpr wchar_t kPath[] = L"Software\\GlimmerkitDesktopTest";
  HKEY FKey = nullptr;
};

TEST_F(ShellTest, TheBrowserCommandIsTheHttpOpenCommandAsStored) {
  struct Case {
    const char* what;
    DWORD type;
    std::wstring stored;
    std::string expected;
  };
  const Case cases[] = {
      {"no key", REG_NONE, L"", ""},
      {"quoted program", REG_SZ, L"\"C:\\Program Files\\Browser\\b.exe\" -osint -url \"%1\"",
       "\"C:\\Program Files\\Browser\\b.exe\" -osint -url \"%1\""},
      {"expandable, not expanded", REG_EXPAND_SZ, L"%ProgramFiles%\\b.exe %1", "%ProgramFiles%\\b.exe %1"},
      {"not ASCII", REG_SZ, L"C:\\\x6d4f\x89c8\x5668\\b.exe", "C:\\\xe6\xb5\x8f\xe8\xa7\x88\xe5\x99\xa8\\b.exe"},
  };
  for (const Case& c : cases) {
    OwnClassesRoot root;
    if (c.type != REG_NONE) root.SetText(c.type, c.stored);
    EXPECT_EQ(FDesktop->BrowserCommand(), c.expected) << c.what;
  }
  {
    OwnClassesRoot root;
    root.SetCommand(REG_NONE, nullptr, 0);  // the key without a default value
    EXPECT_EQ(FDesktop->BrowserCommand(), "");
  }
  {
    OwnClassesRoot root;
    const DWORD number = 7;
    root.SetCommand(REG_DWORD, &number, sizeof(number));
    EXPECT_THROW(FDesktop->BrowserCommand(), std::runtime_error);
  }
}

// A file of the folder, by its wide name.
std::wstring File(const TempFolder& folder, const std::wstring& name) { return (folder.Dir() / name).wstring(); }

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A program run with its parameter text, which names a file it writes.
TEST_F(ShellTest, ProgramsRunWithTheirParameters) {
  TempFolder folder;
  for (const std::wstring name : {L"plain.txt", L"\x84dd\x96c0.txt"}) {
    const std::wstring target = File(folder, name);
    const int result =
        FDesktop->ShellExecuteFile("cmd.exe", "/c echo hi> \"" + Narrow(target) + "\"", ShellShow::Normal);
    EXPECT_GT(result, 32);
    EXPECT_TRUE(PumpUntil([&] { return Exists(target); })) << Narrow(name);
  }
}

TEST_F(ShellTest, AMissingFileIsAnErrorCode) {
  TempFolder folder;
  EXPECT_EQ(FDesktop->ShellExecuteFile(Narrow(File(folder, L"missing.exe")), "", ShellShow::Show),
            shell_result::kFileNotFound);
}

}  // namespace
}  // namespace gk::test
