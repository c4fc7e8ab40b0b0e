#pragma once
// Recursive-descent parser for the ActionScript 2 subset (see tools/README.md for the list).
// Anything outside the subset is rejected with "file:line: error: ..." rather than guessed at;
// after an error the parser skips to the end of the statement and reads on, so that one run
// reports every error of the file.

#include <string>

#include "ast.h"
#include "errors.h"

namespace gk::swf {

// Errors go to `diagnostics`; the program holds the statements that parsed.
Program Parse(const std::string& source, Diagnostics& diagnostics);

}  // namespace gk::swf
