#include "backends/win32/player/wide_text.h"

#include <new>

namespace gk::win32 {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Narrow(const wchar_t* utf16, std::size_t length) {
  if (length == 0) return {};
  int size = ::WideCharToMultiByte(CP_UTF8, 0, utf16, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16, static_cast<int>(length), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::string Narrow(BSTR text) { return text ? Narrow(text, ::SysStringLen(text)) : std::string(); }

Bstr::Bstr(const std::string& utf8) {
  std::wstring wide = Widen(utf8);
  FText = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!FText) throw std::bad_alloc();
}

}  // namespace gk::win32
