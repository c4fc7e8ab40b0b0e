#include "lexer.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "errors.h"

namespace gk::swf {
namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

bool IsIdentPart(char c) { return IsIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Longest punctuators first so that "===" wins over "==" and "=".
constexpr std::string_view kPuncts[] = {
    "===", "!==", "==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=", "*=", "/=", "%=", "(", ")", "{",
    "}",   "[",   "]",  ";",  ",",  ".",  ":",  "?",  "=",  "<",  ">",  "+",  "-",  "*",  "/",  "%", "!"};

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
  Lexer(const std::string& src, const std::string& file) : FSrc(src), FFile(file) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipSpaceAndComments();
      if (FPos >= FSrc.size()) break;
      tokens.push_back(Next());
    }
    tokens.push_back(Token{TokenKind::End, "end of file", 0, FLine});
    return tokens;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) { throw CompileError(FFile, FLine, message); }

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
        FPos += 2;
        while (FPos < FSrc.size() && !(FSrc[FPos] == '*' && Peek(1) == '/')) {
          if (FSrc[FPos] == '\n') ++FLine;
          ++FPos;
        }
        if (FPos >= FSrc.size()) throw CompileError(FFile, startLine, "unterminated comment");
        FPos += 2;
      } else {
        break;
      }
    }
  }

  Token Next() {
    char c = FSrc[FPos];
    if (IsIdentStart(c)) return Identifier();
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))))
      return NumberLiteral();
    if (c == '"' || c == '\'') return StringLiteral(c);
    for (std::string_view p : kPuncts) {
      if (FSrc.compare(FPos, p.size(), p) == 0) return Punct(p);
    }
    Fail(std::string("unexpected character '") + c + "'");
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
      if (end == begin + 2) Fail("hexadecimal number without digits");
    } else {
      value = std::strtod(begin, &end);
    }
    FPos += static_cast<size_t>(end - begin);
    if (IsIdentPart(Peek())) Fail("malformed number");
    return Token{TokenKind::Number, std::string(begin, static_cast<const char*>(end)), value, FLine};
  }

  Token StringLiteral(char quote) {
    int startLine = FLine;
    ++FPos;
    std::string value;
    for (;;) {
      if (FPos >= FSrc.size() || FSrc[FPos] == '\n') throw CompileError(FFile, startLine, "unterminated string");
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
        case 'u': {
          if (FPos + 4 > FSrc.size()) Fail("bad \\u escape");
          std::string hex = FSrc.substr(FPos, 4);
          char* end = nullptr;
          unsigned code = static_cast<unsigned>(std::strtoul(hex.c_str(), &end, 16));
          if (end != hex.c_str() + 4) Fail("bad \\u escape");
          FPos += 4;
          AppendUtf8(value, code);
          break;
        }
        default:
          Fail(std::string("unknown escape '\\") + e + "'");
      }
    }
    return Token{TokenKind::String, value, 0, startLine};
  }

  const std::string& FSrc;
  const std::string& FFile;
  size_t FPos = 0;
  int FLine = 1;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& source, const std::string& file) { return Lexer(source, file).Run(); }

}  // namespace gk::swf
