#pragma once
// Errors of the tool chain. A compile error names the source file and line so editors can jump
// there; a format error says why a movie cannot be read.

#include <cstddef>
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

// A movie that cannot be read (bad signature, truncated tag, broken zlib stream). The offset,
// when known, is where in the movie (as uncompressed) the reader found the fault.
class FormatError : public std::runtime_error {
 public:
  static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

  explicit FormatError(const std::string& message, std::size_t offset = kNoOffset)
      : std::runtime_error(message), FOffset(offset) {}

  std::size_t offset() const { return FOffset; }

 private:
  std::size_t FOffset;
};

}  // namespace gk::swf
