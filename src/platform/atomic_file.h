#pragma once
// Writing a file so that it is either complete or untouched: the bytes go to a temporary file
// beside it, which then replaces it in one rename. A failure removes the temporary file.
#include <span>
#include <string>

namespace gk {

// Writes the pieces one after another as the new content of path, replacing any file of that
// name. The folder must exist. Throws std::runtime_error when the file cannot be written.
void WriteFileAtomically(const std::string& path, std::span<const std::span<const char>> pieces);

}  // namespace gk
