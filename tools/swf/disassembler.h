#pragma once
// Human-readable listings: one line per action with its operands, function bodies indented,
// and a whole-movie dump (header, tags, frame scripts).

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace gk::swf {

std::string DisassembleActions(std::span<const std::uint8_t> block);

// Throws FormatError for unreadable movies, naming the tag and its offset. The stream form
// writes as it reads, holding one tag at a time.
void DumpSwf(std::span<const std::uint8_t> movie, std::ostream& out);
std::string DumpSwf(std::span<const std::uint8_t> movie);

}  // namespace gk::swf
