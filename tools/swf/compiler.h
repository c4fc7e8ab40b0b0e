#pragma once
// Source file to movie: directives give the header and shapes, the script becomes the
// DoAction of frame 1.

#include <string>

#include "byte_buffer.h"

namespace gk::swf {

// Throws CompileError ("file:line: error: ...").
Bytes CompileMovie(const std::string& source, const std::string& file);

// The action block of one frame script (what a DoAction tag holds), or nothing when the
// source has no statements; directives are ignored. Throws CompileError.
Bytes CompileFrameScript(const std::string& source, const std::string& file);

}  // namespace gk::swf
