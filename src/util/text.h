#pragma once
// Text conversion. Inside the host text is UTF-8; the player speaks UTF-16, and files and
// servers made for the original desktop speak the system's ANSI code page (GBK, 936, by default).
#include <cstddef>
#include <string>
#include <string_view>

namespace gk::text {

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t Utf8SequenceLength(unsigned char c);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The ANSI code page used for INI files, HTTP bodies and names in the executable pack.
void SetAnsiCodePage(int codePage);
int AnsiCodePage();

// Characters the code page cannot hold become '?', as the Windows conversion does.
std::string Utf8ToAnsi(std::string_view utf8);
// Bytes that are not valid in the code page become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);

// Folds letters to lower case as the system does for names (beyond ASCII too: Cyrillic, Greek,
// full-width Latin); surrogates stay as they are.
void LowerCase(std::u16string& s);

}  // namespace gk::text
