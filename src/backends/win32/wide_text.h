#pragma once
// The host's text is UTF-8; the wide Windows API's and COM's (BSTR) is UTF-16: one conversion
// each way, and an owned BSTR.
#include "backends/win32/win32_api.h"

#include <oleauto.h>

#include <string>
#include <string_view>

namespace gk::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
// A BSTR's text (a null BSTR is the empty text).
std::string Narrow(BSTR text);

class Bstr {
 public:
  explicit Bstr(std::string_view utf8);
  ~Bstr() { ::SysFreeString(FText); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return FText; }

 private:
  BSTR FText;
};

}  // namespace gk::win32
