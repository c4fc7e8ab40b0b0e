#include "backends/win32/win32_api.h"
#include "backends/win32/system/win32_profile_store.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "util/text.h"

namespace gk::win32 {
namespace {

// The functions read the file's name in the system's own ANSI code page, whatever code page the
// host keeps the files' text in. Nothing when the name has a character that code page lacks.
std::optional<std::string> SystemAnsiPath(const std::string& utf8) {
  if (utf8.empty()) return std::nullopt;
  std::u16string wide = text::Utf8ToUtf16(utf8);
  auto* wideChars = reinterpret_cast<const wchar_t*>(wide.data());
  BOOL lossy = FALSE;
  int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wideChars, static_cast<int>(wide.size()), nullptr, 0,
                                     nullptr, &lossy);
  if (length <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wideChars, static_cast<int>(wide.size()), ansi.data(), length,
                        nullptr, nullptr);
  return ansi;
}

// The system's words for an error code, without the line break it ends them with.
std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string words(reinterpret_cast<const char16_t*>(buffer), length);
  ::LocalFree(buffer);
  while (!words.empty() && (words.back() == u'\n' || words.back() == u'\r' || words.back() == u'.')) words.pop_back();
  return words.empty() ? "error " + std::to_string(error) : text::Utf16ToUtf8(words);
}

}  // namespace

std::string Win32ProfileStore::GetString(const std::string& path, std::string_view section, std::string_view key,
                                         std::string_view def, std::size_t bufferSize) {
  if (bufferSize == 0) return {};
  std::optional<std::string> file = SystemAnsiPath(path);
  const std::string defaultA = text::Utf8ToAnsi(def);
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bufferSize, MAXDWORD));
  std::vector<char> buffer(size);
  // A file the system cannot name reads as a missing one: no name gives the default.
  const char* fileName = file ? file->c_str() : "";
  DWORD length = ::GetPrivateProfileStringA(text::Utf8ToAnsi(section).c_str(), text::Utf8ToAnsi(key).c_str(),
                                            defaultA.c_str(), buffer.data(), size, fileName);
  return text::AnsiToUtf8(std::string_view(buffer.data(), std::min(length, size)));
}

void Win32ProfileStore::WriteString(const std::string& path, std::string_view section, std::string_view key,
                                    std::string_view value) {
  std::optional<std::string> file = SystemAnsiPath(path);
  if (!file) throw IniWriteError("cannot write the file " + path + ": the system cannot name it");
  if (!::WritePrivateProfileStringA(text::Utf8ToAnsi(section).c_str(), text::Utf8ToAnsi(key).c_str(),
                                    text::Utf8ToAnsi(value).c_str(), file->c_str()))
    throw IniWriteError("cannot write the file " + path + ": " + SystemMessage(::GetLastError()));
  // The system may keep the file in its cache; with every name null the call writes it out.
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, file->c_str());
}

}  // namespace gk::win32
