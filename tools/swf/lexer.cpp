/*
 * Splits source text into tokens, tracking one position and one line number as it goes. Run
 * alternates between skipping blanks and comments and asking Next for a token; Next picks a reader
 * by the first character, and the reader moves the position past what it took. Errors go to the
 * caller's Diagnostics and reading resumes, unless there are so many that Diagnostics throws. A
 * finished list ends with an End token.
 */
#include "lexer.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "errors.h"

namespace gk::swf {
namespace {

// The cast matters: isalpha is undefined for negative values other than EOF, and bytes from 0x80
// up are negative where char is signed.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

bool IsIdentPart(char c) { return IsIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Longest punctuators first so that "===" wins over "==" and "=", and ">>>=" over ">>>".
constexpr std::string_view kPuncts[] = {">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||",
                                        "++",   "--",  "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=", "^=", "<<", ">>",
                                        "(",    ")",   "{",   "}",   "[",   "]",   ";",  ",",  ".",  ":",  "?",  "=",
                                        "<",    ">",   "+",   "-",   "*",   "/",   "%",  "!",  "&",  "|",  "^",  "~"};

// Three bytes suffice, since an escape has at most four digits and so ends at 0xFFFF. 0xE9 becomes
// C3 A9 and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Lexer {
 public:
  Lexer(const std::string& src, Diagnostics& diagnostics) : FSrc(src), FDiagnostics(diagnostics) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipSpaceAndComments();
      if (FPos >= FSrc.size()) break;
      if (auto t = Next(); t.kind != TokenKind::End) tokens.push_back(std::move(t));
    }
    tokens.push_back(Token{TokenKind::End, "end of file", 0, FLine});
    return tokens;
  }

 private:
  // Diagnostics keeps the first error of a line only, so a follow-up error on the same line is
  // dropped. The call can throw once the limit is reached.
  void Fail(const std::string& message) { FDiagnostics.Error(FLine, message); }

  // Gives a zero byte past the end, so lookahead needs no bounds test of its own.
  char Peek(size_t ahead = 0) const { return FPos + ahead < FSrc.size() ? FSrc[FPos + ahead] : '\0'; }

  void SkipSpaceAndComments() {
    while (FPos < FSrc.size()) {
      char c = FSrc[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++FPos;
      } else if (c == '/' && Peek(1) == '/') {
        while (FPos < FSrc.size() && FSrc[FPos] != '\n') ++FPos;
      } else if (c == '/' && Peek(1) == '*') {
        int startLine = FLine;
        // Steps over both opening characters first, so the star that opens the comment cannot also
        // close it.
        FPos += 2;
        while (FPos < FSrc.size() && !(FSrc[FPos] == '*' && Peek(1) == '/')) {
          if (FSrc[FPos] == '\n') ++FLine;
          ++FPos;
        }
        if (FPos >= FSrc.size()) {
          FDiagnostics.Error(startLine, "unterminated comment");
          return;
        }
        FPos += 2;
      } else {
        break;
      }
    }
  }

  // The next token; an End token (skipped by the caller) after a character that starts none.
  Token Next() {
    char c = FSrc[FPos];
    if (IsIdentStart(c)) return Identifier();
    // Tested before the punctuators, so .5 is a number while the dot in a.b is punctuation. A sign
    // is never part of the number.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))))
      return NumberLiteral();
    if (c == '"' || c == '\'') return StringLiteral(c);
    for (std::string_view p : kPuncts) {
      if (FSrc.compare(FPos, p.size(), p) == 0) return Punct(p);
    }
    Fail(std::string("unexpected character '") + c + "'");
    ++FPos;
    return Token{TokenKind::End, "", 0, FLine};
  }

  Token Punct(std::string_view p) {
    FPos += p.size();
    return Token{TokenKind::Punct, std::string(p), 0, FLine};
  }

  Token Identifier() {
    size_t start = FPos;
    while (FPos < FSrc.size() && IsIdentPart(FSrc[FPos])) ++FPos;
    return Token{TokenKind::Identifier, FSrc.substr(start, FPos - start), 0, FLine};
  }

  Token NumberLiteral() {
    const char* begin = FSrc.c_str() + FPos;
    char* end = nullptr;
    double value;
    if (begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
      value = static_cast<double>(std::strtoull(begin + 2, &end, 16));
      if (end == begin + 2) {
        Fail("hexadecimal number without digits");
        end = const_cast<char*>(begin) + 2;
      }
    } else {
      // Reads decimal even with leading zeros, so 010 is 10, and takes fractions and exponents
      // such as 1e3.
      value = std::strtod(begin, &end);
    }
    FPos += static_cast<size_t>(end - begin);
    // 12px gives one error and the number 12; the letters are skipped so that they do not become
    // an identifier.
    if (IsIdentPart(Peek())) {
      Fail("malformed number");
      while (IsIdentPart(Peek())) ++FPos;
    }
    return Token{TokenKind::Number, std::string(begin, static_cast<const char*>(end)), value, FLine};
  }

  Token StringLiteral(char quote) {
    int startLine = FLine;
    ++FPos;
    std::string value;
    for (;;) {
      // The newline is left unread so that SkipSpaceAndComments counts it. The text read so far
      // still becomes a token.
      if (FPos >= FSrc.size() || FSrc[FPos] == '\n') {
        FDiagnostics.Error(startLine, "unterminated string");
        break;
      }
      char c = FSrc[FPos++];
      if (c == quote) break;
      if (c != '\\') {
        value += c;
        continue;
      }
      char e = Peek();
      ++FPos;
      switch (e) {
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        case '\\':
          value += '\\';
          break;
        case '"':
          value += '"';
          break;
        case '\'':
          value += '\'';
          break;
        case 'b':
          value += '\b';
          break;
        case 'f':
          value += '\f';
          break;
        case 'x':
        case 'u': {
          // \x41 adds A. Codes from 0x80 up are written as UTF-8, so \xE9 adds two bytes, not one.
          unsigned code = HexEscape(e == 'x' ? 2 : 4, e == 'x' ? "\\x" : "\\u");
          // Strings in a movie end at a zero byte, so the character 0 cannot be in one.
          if (code == 0)
            Fail("a string cannot hold the character 0 (strings in a movie end there)");
          else
            AppendUtf8(value, code);
          break;
        }
        default:
          Fail(std::string("unknown escape '\\") + e + "'");
          value += e;
      }
    }
    return Token{TokenKind::String, value, 0, startLine};
  }

  // The code of a \\xHH or \\uHHHH escape: `digits` hexadecimal digits.
  unsigned HexEscape(size_t digits, const char* what) {
    std::string hex = FSrc.substr(FPos, digits);
    char* end = nullptr;
    unsigned code = static_cast<unsigned>(std::strtoul(hex.c_str(), &end, 16));
    // strtoul by itself accepts leading blanks and a sign, so the test of the first digit is what
    // refuses \x+5. The size test catches an escape cut short by the end of the source.
    if (hex.size() != digits || end != hex.c_str() + digits || !std::isxdigit(static_cast<unsigned char>(hex[0]))) {
      Fail(std::string("bad ") + what + " escape");
      // The position has not moved, so the characters after the bad escape are read as ordinary
      // text following the question mark.
      return '?';
    }
    FPos += digits;
    return code;
  }

  const std::string& FSrc;
  Diagnostics& FDiagnostics;
  size_t FPos = 0;
  int FLine = 1;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& source, Diagnostics& diagnostics) {
  return Lexer(source, diagnostics).Run();
}

}  // namespace gk::swf
