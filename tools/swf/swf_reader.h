#pragma once
// Reads what swf_writer.h writes (and other plain FWS/CWS movies): header and tag list.

#include <cstdint>
#include <span>
#include <string>

#include "movie.h"

namespace gk::swf {

// The largest movie the tool chain reads, counted uncompressed as the header's file length is.
// Inflating a CWS movie never holds more than this (or than its header declares, if smaller).
inline constexpr std::uint32_t kMaxMovieBytes = 16u << 20;

// Throws FormatError for anything that is not a readable FWS or CWS movie. Its message names
// what was being read and the offset in the movie as uncompressed ("DoAction tag (code 12) at
// offset 40: ...").
SwfFile ReadSwf(std::span<const std::uint8_t> data);

Rect ReadRect(ByteReader& in);

// "DoAction tag (code 12) at offset 40": how errors name a tag.
std::string DescribeTag(const Tag& t);

}  // namespace gk::swf
