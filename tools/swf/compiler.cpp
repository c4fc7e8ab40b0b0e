#include "compiler.h"

#include "codegen.h"
#include "movie_source.h"
#include "parser.h"
#include "swf_writer.h"

namespace gk::swf {

Bytes CompileMovie(const std::string& source, const std::string& file) {
  MovieDescription movie = ReadMovieDirectives(source, file);
  return WriteMovie(movie, {CompileFrameScript(source, file)});
}

Bytes CompileFrameScript(const std::string& source, const std::string& file) {
  Program program = Parse(source, file);
  if (program.body.empty()) return {};
  return GenerateActions(program, file);
}

}  // namespace gk::swf
