#pragma once
// Human-readable listings: one line per action with its operands, function bodies indented,
// and a whole-movie dump (header, tags, frame scripts).

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace gk::swf {

// A text in quotes as the dump shows it: quotes, backslashes and control characters escaped,
// so that every text stays on its line.
std::string QuoteText(const std::string& s);

// One line per action, offsets within the block. Errors name offsets counted from `base`, where
// the block starts in the movie.
std::string DisassembleActions(std::span<const std::uint8_t> block, size_t base = 0);

// Header, then every tag (those inside sprites indented under their DefineSprite) with a
// summary of its fields and the listing of each action block it carries: frame actions, init
// actions, button and clip-event scripts. Throws FormatError for unreadable movies, with the
// offset of the fault and a message naming the tag (and sprite) it is in. The stream form
// writes as it reads, holding one top-level tag at a time, and tells `notes` (when given) of
// what the movie holds but the dump does not show: bytes past the end its header declares.
void DumpSwf(std::span<const std::uint8_t> movie, std::ostream& out, std::ostream* notes = nullptr);
std::string DumpSwf(std::span<const std::uint8_t> movie);

}  // namespace gk::swf
