#include "backends/win32/wide_text.h"

#include <new>

namespace gk::win32 {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), count);
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int length = static_cast<int>(utf16.size());
  const int count = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, narrow.data(), count, nullptr, nullptr);
  return narrow;
}

std::string Narrow(BSTR text) { return text ? Narrow(std::wstring_view(text, ::SysStringLen(text))) : std::string(); }

Bstr::Bstr(std::string_view utf8) {
  std::wstring wide = Widen(utf8);
  FText = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!FText) throw std::bad_alloc();
}

}  // namespace gk::win32
