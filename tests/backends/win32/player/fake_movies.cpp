/*
 * Locates the fake library beside the running executable and builds movie scripts as bytes.
 */
#include "fake_movies.h"

#include "backends/win32/win32_api.h"

#include "backends/win32/wide_text.h"

namespace gk::test {

std::string FakeFlashPath() {
  wchar_t program[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring folder(program, length);
  // The separator stays on the folder; without one, npos + 1 wraps to 0 and the folder becomes
  // empty.
  folder.resize(folder.find_last_of(L"\\/") + 1);
  std::wstring path = folder + L"gk_fake_flash.dll";
  return win32::Narrow(std::wstring_view(path.data(), path.size()));
}

std::vector<std::uint8_t> Script(const std::string& lines) {
  std::string text = "fake-flash-movie\n" + lines;
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace gk::test
