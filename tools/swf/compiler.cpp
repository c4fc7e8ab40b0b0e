#include "compiler.h"

#include "codegen.h"
#include "movie_source.h"
#include "parser.h"
#include "swf_writer.h"

namespace gk::swf {

Bytes CompileMovie(const std::string& source, const std::string& file) {
    MovieDescription movie = ReadMovieDirectives(source, file);
    Program program = Parse(source, file);
    Bytes actions;
    if (!program.body.empty()) actions = GenerateActions(program, file);
    return WriteSwf(movie.header, BuildMovieTags(movie, actions));
}

}  // namespace gk::swf
