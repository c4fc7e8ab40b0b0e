#pragma once
// The host's text is UTF-8; COM's is UTF-16 (BSTR). Conversions both ways, and an owned BSTR.
#include "backends/win32/win32_api.h"

#include <oleauto.h>

#include <string>
#include <utility>

namespace gk::win32 {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const wchar_t* utf16, std::size_t length);
// A BSTR's text (a null BSTR is the empty text).
std::string Narrow(BSTR text);

class Bstr {
 public:
  explicit Bstr(const std::string& utf8);
  ~Bstr() { ::SysFreeString(FText); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return FText; }

 private:
  BSTR FText;
};

}  // namespace gk::win32
