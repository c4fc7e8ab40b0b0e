#pragma once
// Splits ActionScript source into tokens. Line comments starting with "//#" are movie
// directives; the lexer skips them like any comment (movie_source.h reads them).

#include <string>
#include <vector>

#include "errors.h"

namespace gk::swf {

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
  TokenKind kind;
  std::string text;   // identifier name, punctuator, or the decoded string value
  double number = 0;  // value of a Number token
  int line = 0;
};

// Characters or literals it cannot read are recorded in `diagnostics` and skipped, so that
// the rest of the file is still read.
std::vector<Token> Tokenize(const std::string& source, Diagnostics& diagnostics);

}  // namespace gk::swf
