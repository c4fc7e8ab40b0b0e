#pragma once
// C++ source that carries a file's bytes, so resources are compiled into a program without
// external tools.

#include <cstdint>
#include <span>
#include <string>

namespace gk::swf {

// `symbol` may be qualified ("gk::resources::kBridgeSwf"); it names a `const std::uint8_t[]`
// array, and `<symbol>Size` its length.
std::string EmbedAsCpp(std::span<const std::uint8_t> bytes, const std::string& symbol, const std::string& origin);

}  // namespace gk::swf
