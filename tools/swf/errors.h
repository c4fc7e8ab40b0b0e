#pragma once
// Errors of the tool chain. A compile error names the source file and line so editors can jump
// there; a format error says why a movie cannot be read.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace gk::swf {

// One message about a source line, as editors read it: "FILE:LINE: error: MESSAGE".
struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;
  bool warning = false;

  std::string Text() const {
    return file + ":" + std::to_string(line) + (warning ? ": warning: " : ": error: ") + message;
  }
};

// A source that does not compile. It carries every error found in the file (in the order of
// their lines); what() is one line per error, file() and line() name the first.
class CompileError : public std::runtime_error {
 public:
  CompileError(const std::string& file, int line, const std::string& message)
      : CompileError(std::vector<Diagnostic>{{file, line, message}}) {}
  explicit CompileError(std::vector<Diagnostic> errors, std::vector<Diagnostic> warnings = {})
      : std::runtime_error(Join(errors)), FErrors(std::move(errors)), FWarnings(std::move(warnings)) {}

  const std::string& file() const { return FErrors.front().file; }
  int line() const { return FErrors.front().line; }
  const std::string& message() const { return FErrors.front().message; }
  const std::vector<Diagnostic>& errors() const { return FErrors; }
  // The warnings found in the same file (not part of what()).
  const std::vector<Diagnostic>& warnings() const { return FWarnings; }

 private:
  static std::string Join(const std::vector<Diagnostic>& errors) {
    std::string text;
    for (const Diagnostic& d : errors) text += (text.empty() ? "" : "\n") + d.Text();
    return text;
  }
  std::vector<Diagnostic> FErrors;
  std::vector<Diagnostic> FWarnings;
};

// Collects the errors and warnings of one source file, so that one run reports them all. Past
// kMaxErrors it gives up: the file is probably not ActionScript at all.
class Diagnostics {
 public:
  static constexpr size_t kMaxErrors = 20;

  explicit Diagnostics(std::string file) : FFile(std::move(file)) {}

  const std::string& file() const { return FFile; }
  // Records an error; throws CompileError with all of them once there are kMaxErrors. A line
  // keeps its first error only: the others are mostly what follows from it.
  void Error(int line, const std::string& message) {
    for (const Diagnostic& d : FErrors)
      if (d.line == line) return;
    FErrors.push_back({FFile, line, message});
    if (FErrors.size() >= kMaxErrors) {
      FErrors.push_back({FFile, line, "too many errors; stopping here"});
      ThrowIfErrors();
    }
  }
  void Add(const CompileError& e) {
    for (const Diagnostic& d : e.errors()) Error(d.line, d.message);
  }
  void Warning(int line, const std::string& message) { FWarnings.push_back({FFile, line, message, true}); }
  bool HasErrors() const { return !FErrors.empty(); }
  // Throws CompileError with every error recorded, sorted by line, when there is any.
  void ThrowIfErrors() const;
  const std::vector<Diagnostic>& warnings() const { return FWarnings; }

 private:
  std::string FFile;
  std::vector<Diagnostic> FErrors;
  std::vector<Diagnostic> FWarnings;
};

inline void Diagnostics::ThrowIfErrors() const {
  if (FErrors.empty()) return;
  std::vector<Diagnostic> sorted = FErrors;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  throw CompileError(std::move(sorted), FWarnings);
}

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
