// The ANSI code page conversions and case folding on systems with iconv and a Unicode locale.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <locale>
#include <stdexcept>

#include "util/ascii.h"
#include "util/text.h"

namespace gk::text {
namespace {

std::string IconvName(int codePage) {
  if (codePage == 65001) return "UTF-8";
  if (codePage == 1252) return "WINDOWS-1252";
  return "CP" + std::to_string(codePage);
}

// How many bytes an input character that cannot be converted takes up, so it is skipped whole.
using SkipLength = std::size_t (*)(unsigned char first);
std::size_t OneByte(unsigned char) { return 1; }

// Converts between two iconv encodings; each input character that is invalid or has no place in
// the target is replaced by `replacement` (already in the target encoding).
std::string Convert(std::string_view in, const std::string& from, const std::string& to, std::string_view replacement,
                    SkipLength skip) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("unknown text encoding " + from + " or " + to);
  std::string out;
  out.resize(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  std::size_t used = 0;
  while (srcLeft > 0) {
    char* dst = out.data() + used;
    std::size_t dstLeft = out.size() - used;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    used = out.size() - dstLeft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {  // EILSEQ or EINVAL: an invalid, unrepresentable or cut-off sequence
      out.resize(used);
      out.append(replacement);
      used = out.size();
      out.resize(used + srcLeft * 2 + 16);
      std::size_t n = std::min(skip(static_cast<unsigned char>(*src)), srcLeft);
      src += n;
      srcLeft -= n;
    }
  }
  iconv_close(cd);
  out.resize(used);
  return out;
}

// The Unicode-aware locale's case table, when the system has one.
const std::ctype<wchar_t>* UnicodeCase() {
  static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale loc("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(loc);
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return facet;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
  return Convert(utf8, "UTF-8", IconvName(AnsiCodePage()), "?", Utf8SequenceLength);
}

std::string AnsiToUtf8(std::string_view ansi) {
  // Every ANSI code page keeps ASCII as it is, and most texts are ASCII: copied at their size.
  if (std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(ansi);
  return Convert(ansi, IconvName(AnsiCodePage()), "UTF-8", "\xEF\xBF\xBD", OneByte);
}

void LowerCase(std::u16string& s) {
  const std::ctype<wchar_t>* ct = UnicodeCase();
  for (char16_t& c : s) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    c = ct ? static_cast<char16_t>(ct->tolower(static_cast<wchar_t>(c)))
           : static_cast<char16_t>(c < 0x80 ? AsciiLower(static_cast<char>(c)) : c);
  }
}

}  // namespace gk::text
