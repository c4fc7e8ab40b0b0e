#pragma once
// Translates a parsed program into the AVM1 byte code of one DoAction block.

#include <string>

#include "ast.h"
#include "byte_buffer.h"

namespace gk::swf {

// Throws CompileError for constructs that parse but cannot be translated (break outside a
// loop, return outside a function, built-ins called with the wrong number of arguments).
Bytes GenerateActions(const Program& program, const std::string& file);

}  // namespace gk::swf
