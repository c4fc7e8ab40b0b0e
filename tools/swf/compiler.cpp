/*
 * Chains the stages of a compile: directives and script are read from the same source text, the
 * parsed program becomes action bytes, and these go to the movie writer. Errors from parsing and
 * generation gather in one Diagnostics.
 */
#include "compiler.h"

#include "codegen.h"
#include "movie_source.h"
#include "parser.h"
#include "swf_writer.h"

namespace gk::swf {

Bytes CompileMovie(const std::string& source, const std::string& file) {
  std::vector<Diagnostic> warnings;
  return CompileMovie(source, file, warnings);
}

Bytes CompileMovie(const std::string& source, const std::string& file, std::vector<Diagnostic>& warnings) {
  MovieDescription movie = ReadMovieDirectives(source, file);
  return WriteMovie(movie, {CompileFrameScript(source, file, warnings)});
}

Bytes CompileFrameScript(const std::string& source, const std::string& file) {
  std::vector<Diagnostic> warnings;
  return CompileFrameScript(source, file, warnings);
}

Bytes CompileFrameScript(const std::string& source, const std::string& file, std::vector<Diagnostic>& warnings) {
  Diagnostics diagnostics(file);
  Program program = Parse(source, diagnostics);
  Bytes actions = program.body.empty() ? Bytes{} : GenerateActions(program, diagnostics);
  // Throws before the assignment below, so on failure `warnings` is left alone and the exception
  // carries them.
  diagnostics.ThrowIfErrors();
  warnings = diagnostics.warnings();
  return actions;
}

}  // namespace gk::swf
