// The ANSI code page conversions and case folding on Windows, through the system's own tables.
// Characters are converted one at a time, so that each one that cannot be converted is replaced
// on its own, as the iconv conversions elsewhere do.
#include <windows.h>

#include <algorithm>

#include "util/text.h"

namespace gk::text {
namespace {

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One UTF-16 character (one or two units) in the code page, or nothing when it has no place there.
bool WideToCodePage(UINT codePage, std::u16string_view wide, std::string& out) {
  char buffer[8];
  BOOL usedDefault = FALSE;
  const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
  int n = ::WideCharToMultiByte(codePage, utf ? 0 : WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWCH>(wide.data()),
                                static_cast<int>(wide.size()), buffer, sizeof buffer, nullptr,
                                utf ? nullptr : &usedDefault);
  if (n <= 0 || usedDefault) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// How many bytes the code page's character at the start of bytes takes (a lead byte and its
// trail byte in the double-byte code pages).
std::size_t CharacterLength(UINT codePage, std::string_view bytes) {
  if (codePage == CP_UTF8) return std::min(Utf8SequenceLength(static_cast<unsigned char>(bytes[0])), bytes.size());
  return ::IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[0])) && bytes.size() >= 2 ? 2 : 1;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  const UINT codePage = static_cast<UINT>(AnsiCodePage());
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    std::string_view character = utf8.substr(i, len);
    i += len;
    if (static_cast<unsigned char>(character[0]) < 0x80) {
      out += character[0];
      continue;
    }
    std::u16string wide = Utf8ToUtf16(character);
    if (wide.find(u'\uFFFD') != std::u16string::npos || !WideToCodePage(codePage, wide, out)) out += '?';
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  // Every ANSI code page keeps ASCII as it is, and most texts are ASCII: copied at their size.
  if (IsAscii(ansi)) return std::string(ansi);
  const UINT codePage = static_cast<UINT>(AnsiCodePage());
  std::string out;
  out.reserve(ansi.size() * 2);
  for (std::size_t i = 0; i < ansi.size();) {
    if (static_cast<unsigned char>(ansi[i]) < 0x80) {
      out += ansi[i++];
      continue;
    }
    std::size_t len = CharacterLength(codePage, ansi.substr(i));
    wchar_t wide[4];
    int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, ansi.data() + i, static_cast<int>(len), wide, 4);
    if (n > 0) {
      out += Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide), static_cast<std::size_t>(n)));
      i += len;
    } else {  // not a character of the code page: replaced, and the next byte tried on its own
      out += "\xEF\xBF\xBD";
      i += 1;
    }
  }
  return out;
}

void LowerCase(std::u16string& s) {
  if (s.empty()) return;
  ::CharLowerBuffW(reinterpret_cast<LPWSTR>(s.data()), static_cast<DWORD>(s.size()));
}

}  // namespace gk::text
