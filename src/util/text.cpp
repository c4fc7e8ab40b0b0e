#include "util/text.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace gk::text {
namespace {

std::atomic<int> gAnsiCodePage{936};

std::string IconvName(int codePage) {
  if (codePage == 65001) return "UTF-8";
  if (codePage == 1252) return "WINDOWS-1252";
  return "CP" + std::to_string(codePage);
}

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t Utf8SequenceLength(unsigned char c) {
  if (c >= 0xF8) return 1;
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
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

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    std::size_t len = Utf8SequenceLength(c);
    char32_t cp = 0xFFFD;
    if (len == 1) {
      cp = c < 0x80 ? c : 0xFFFD;
    } else if (i + len <= utf8.size()) {
      cp = c & (0xFF >> (len + 1));
      bool ok = true;
      for (std::size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
        if ((cc & 0xC0) != 0x80) {
          ok = false;
          len = k;
          break;
        }
        cp = (cp << 6) | (cc & 0x3F);
      }
      if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else {
      len = 1;  // cut off at the end
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

void SetAnsiCodePage(int codePage) { gAnsiCodePage = codePage; }
int AnsiCodePage() { return gAnsiCodePage; }

std::string Utf8ToAnsi(std::string_view utf8) {
  return Convert(utf8, "UTF-8", IconvName(AnsiCodePage()), "?", Utf8SequenceLength);
}

std::string AnsiToUtf8(std::string_view ansi) {
  // Every ANSI code page keeps ASCII as it is, and most texts are ASCII: copied at their size.
  if (std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(ansi);
  return Convert(ansi, IconvName(AnsiCodePage()), "UTF-8", "\xEF\xBF\xBD", OneByte);
}

}  // namespace gk::text
