#pragma once
// Source file to movie: directives give the header and shapes, the script becomes the
// DoAction of frame 1.

#include <string>

#include <vector>

#include "byte_buffer.h"
#include "errors.h"

namespace gk::swf {

// Throws CompileError ("file:line: error: ...", one line per error of the file).
Bytes CompileMovie(const std::string& source, const std::string& file);
// The same, and the warnings found ("file:line: warning: ...") into `warnings`.
Bytes CompileMovie(const std::string& source, const std::string& file, std::vector<Diagnostic>& warnings);

// The action block of one frame script (what a DoAction tag holds), or nothing when the
// source has no statements; directives are ignored. Throws CompileError.
Bytes CompileFrameScript(const std::string& source, const std::string& file);
Bytes CompileFrameScript(const std::string& source, const std::string& file, std::vector<Diagnostic>& warnings);

}  // namespace gk::swf
