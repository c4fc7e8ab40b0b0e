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
  Lexer(const std::string& src, const std::string& file) : src_(src), file_(file) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipSpaceAndComments();
      if (pos_ >= src_.size()) break;
      tokens.push_back(Next());
    }
    tokens.push_back(Token{TokenKind::End, "end of file", 0, line_});
    return tokens;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) { throw CompileError(file_, line_, message); }

  char Peek(size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }

  void SkipSpaceAndComments() {
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '/' && Peek(1) == '/') {
        while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
      } else if (c == '/' && Peek(1) == '*') {
        int startLine = line_;
        pos_ += 2;
        while (pos_ < src_.size() && !(src_[pos_] == '*' && Peek(1) == '/')) {
          if (src_[pos_] == '\n') ++line_;
          ++pos_;
        }
        if (pos_ >= src_.size()) throw CompileError(file_, startLine, "unterminated comment");
        pos_ += 2;
      } else {
        break;
      }
    }
  }

  Token Next() {
    char c = src_[pos_];
    if (IsIdentStart(c)) return Identifier();
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))))
      return NumberLiteral();
    if (c == '"' || c == '\'') return StringLiteral(c);
    for (std::string_view p : kPuncts) {
      if (src_.compare(pos_, p.size(), p) == 0) return Punct(p);
    }
    Fail(std::string("unexpected character '") + c + "'");
  }

  Token Punct(std::string_view p) {
    pos_ += p.size();
    return Token{TokenKind::Punct, std::string(p), 0, line_};
  }

  Token Identifier() {
    size_t start = pos_;
    while (pos_ < src_.size() && IsIdentPart(src_[pos_])) ++pos_;
    return Token{TokenKind::Identifier, src_.substr(start, pos_ - start), 0, line_};
  }

  Token NumberLiteral() {
    const char* begin = src_.c_str() + pos_;
    char* end = nullptr;
    double value;
    if (begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
      value = static_cast<double>(std::strtoull(begin + 2, &end, 16));
      if (end == begin + 2) Fail("hexadecimal number without digits");
    } else {
      value = std::strtod(begin, &end);
    }
    pos_ += static_cast<size_t>(end - begin);
    if (IsIdentPart(Peek())) Fail("malformed number");
    return Token{TokenKind::Number, std::string(begin, static_cast<const char*>(end)), value, line_};
  }

  Token StringLiteral(char quote) {
    int startLine = line_;
    ++pos_;
    std::string value;
    for (;;) {
      if (pos_ >= src_.size() || src_[pos_] == '\n') throw CompileError(file_, startLine, "unterminated string");
      char c = src_[pos_++];
      if (c == quote) break;
      if (c != '\\') {
        value += c;
        continue;
      }
      char e = Peek();
      ++pos_;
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
          if (pos_ + 4 > src_.size()) Fail("bad \\u escape");
          std::string hex = src_.substr(pos_, 4);
          char* end = nullptr;
          unsigned code = static_cast<unsigned>(std::strtoul(hex.c_str(), &end, 16));
          if (end != hex.c_str() + 4) Fail("bad \\u escape");
          pos_ += 4;
          AppendUtf8(value, code);
          break;
        }
        default:
          Fail(std::string("unknown escape '\\") + e + "'");
      }
    }
    return Token{TokenKind::String, value, 0, startLine};
  }

  const std::string& src_;
  const std::string& file_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& source, const std::string& file) { return Lexer(source, file).Run(); }

}  // namespace gk::swf
