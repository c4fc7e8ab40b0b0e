#pragma once
// Compiles ActionScript source into a movie and gives its one frame script, ready to run.

#include <stdexcept>
#include <string>

#include "swf/compiler.h"
#include "swf/swf_reader.h"

namespace gk::swf::testing {

inline Bytes FrameScriptOf(const SwfFile& swf) {
  for (const Tag& t : swf.tags)
    if (t.code == tag::DoAction) return t.body;
  throw std::runtime_error("movie has no frame script");
}

inline Bytes ScriptOfCompiledMovie(const std::string& source) {
  return FrameScriptOf(ReadSwf(CompileMovie(source, "t.as")));
}

}  // namespace gk::swf::testing
