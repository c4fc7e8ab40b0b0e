#pragma once
// Translates a parsed program into the AVM1 byte code of one DoAction block.

#include <string>

#include "ast.h"
#include "byte_buffer.h"
#include "errors.h"

namespace gk::swf {

// Constructs that parse but cannot be translated (break outside a loop, return outside a
// function, built-ins called with the wrong number of arguments) are errors in `diagnostics`,
// calls that look like a mistyped global function warnings; with any error the result is empty.
Bytes GenerateActions(const Program& program, Diagnostics& diagnostics);

}  // namespace gk::swf
