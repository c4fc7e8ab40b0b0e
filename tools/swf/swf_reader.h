#pragma once
// Reads what swf_writer.h writes (and other plain FWS/CWS movies): header and tag list.

#include <cstdint>
#include <span>

#include "movie.h"

namespace gk::swf {

// Throws FormatError for anything that is not a readable FWS or CWS movie.
SwfFile ReadSwf(std::span<const std::uint8_t> data);

Rect ReadRect(ByteReader& in);

}  // namespace gk::swf
