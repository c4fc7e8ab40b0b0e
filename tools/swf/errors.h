#pragma once
// Errors of the tool chain. A compile error names the source file and line so editors can jump
// there; a format error says why a movie cannot be read.

#include <stdexcept>
#include <string>

namespace gk::swf {

class CompileError : public std::runtime_error {
 public:
  CompileError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": error: " + message), FFile(file), FLine(line) {}

  const std::string& file() const { return FFile; }
  int line() const { return FLine; }

 private:
  std::string FFile;
  int FLine;
};

// A movie that cannot be read (bad signature, truncated tag, broken zlib stream).
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace gk::swf
