#pragma once
// The seam's text is UTF-8 and the wide Windows API's is UTF-16: one conversion each way.
#include <string>
#include <string_view>

namespace gk::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace gk::win32
