#pragma once
// A program's command-line arguments as UTF-8, whatever the system hands main() (on Windows,
// main's arguments are in the ANSI code page, which cannot hold every file name).
#include <string>
#include <vector>

namespace gk {

// The arguments after the program's name.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace gk
