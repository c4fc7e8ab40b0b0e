// The control registered on the system: COM finds the class by its id in the registry. The fake
// library is registered on the machine while the test runs (in the tests' own Wine prefix).
#include <gmock/gmock.h>

#include "backends/win32/win32_api.h"

#include "backends/win32/wide_text.h"
#include "player_fixture.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

constexpr wchar_t ClassKey[] = L"Software\\Classes\\CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}";

class InstalledSourceTest : public PlayerTest {
 protected:
  void Register(const std::string& server) {
    HKEY key = nullptr;
    std::wstring path = std::wstring(ClassKey) + L"\\InprocServer32";
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::wstring value = Widen(server);
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    const wchar_t apartment[] = L"Apartment";
    ::RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(apartment), sizeof apartment);
    ::RegCloseKey(key);
  }
  void TearDown() override {
    PlayerTest::TearDown();
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey);
  }
};

TEST_F(InstalledSourceTest, WithoutARegisteredPlayerThereIsNone) {
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey);
  EXPECT_THROW(CreateFlashPlayer(FlashPlayerSource::Installed()), PlayerError);
}

TEST_F(InstalledSourceTest, TheRegisteredPlayerServesTheControl) {
  Register(FakeFlashPath());
  MakeControl(FlashPlayerSource::Installed());
  FControl->LoadMovieFromStream(Script("answer Where <string>registry</string>\n"));
  EXPECT_EQ(FControl->CallFunction(Invoke("Where")), "<string>registry</string>");
}

}  // namespace
}  // namespace gk::test
