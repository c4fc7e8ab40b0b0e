#pragma once
// Recursive-descent parser for the ActionScript 2 subset (see tools/README.md for the list).
// Anything outside the subset is rejected with "file:line: error: ..." rather than guessed at.

#include <string>

#include "ast.h"

namespace gk::swf {

Program Parse(const std::string& source, const std::string& file);

}  // namespace gk::swf
