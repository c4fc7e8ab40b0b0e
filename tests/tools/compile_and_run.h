#pragma once
// Compiles ActionScript source into a movie and gives its one frame script, ready to run.

#include <stdexcept>
#include <string>

#include "swf/compiler.h"
#include "swf/swf_reader.h"

namespace gk::test {

inline swf::Bytes FrameScriptOf(const swf::SwfFile& movie) {
  for (const swf::Tag& t : movie.tags)
    if (t.code == swf::tag::DoAction) return t.body;
  throw std::runtime_error("movie has no frame script");
}

inline swf::Bytes ScriptOfCompiledMovie(const std::string& source) {
  return FrameScriptOf(swf::ReadSwf(swf::CompileMovie(source, "t.as")));
}

}  // namespace gk::test
