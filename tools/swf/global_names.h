#pragma once
// Names the compiler knows without a declaration: Flash's global functions, the movie clip
// properties that getProperty and setProperty take by number, and the closest of them to a
// name that may be a typing error.

#include <optional>
#include <string>

namespace gk::swf {

// The number of a movie clip property (_x is 0, _y 1, ... _ymouse 21), or nothing.
std::optional<int> MovieClipPropertyIndex(const std::string& name);

// The global function of the player (compiled to its own action, or a function of _global
// such as parseInt) whose name `name` most plausibly misspells: the same letters in another
// case, or at most two edits away from a name at least four times as long as the edits.
// Empty when none is close, or when `name` is itself a known global.
std::string ClosestGlobalFunction(const std::string& name);

}  // namespace gk::swf
