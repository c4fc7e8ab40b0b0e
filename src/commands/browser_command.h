#pragma once
// The program part of the desktop's browser command line.
#include <string>
#include <string_view>

namespace gk {

// Drops everything up to and including the first double quote, then, if another double quote
// follows, that quote and everything after it. A command that starts with a quoted program
// path gives the path; a command without quotes stays whole.
std::string BrowserProgram(std::string_view command);

}  // namespace gk
