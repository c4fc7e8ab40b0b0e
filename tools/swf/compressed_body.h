#pragma once
// The bodies of compressed movies: zlib (CWS) and LZMA (ZWS). Both decompress into exactly the
// size the header declares, growing the output in steps with what the stream really yields, so
// a header that declares much more than the stream holds costs nothing.

#include <cstdint>
#include <span>
#include <string>

#include "byte_buffer.h"

namespace gk::swf {

// Where the body starts in a movie, and the step the output grows by.
inline constexpr size_t kBodyOffset = 8;
inline constexpr size_t kBodyStep = 64 << 10;

// The errors both decoders throw (FormatError), with the offset as uncompressed.
[[noreturn]] void Damaged(const std::string& detail, size_t produced);
[[noreturn]] void EndsEarly(size_t produced, std::uint32_t expected);

struct DecompressedBody {
  Bytes bytes;
  size_t unread = 0;  // compressed bytes past the end of the stream
};

// Throws FormatError for a damaged stream, one that ends early, or one that yields more than
// `expected` bytes; offsets name the place in the movie as uncompressed (the body starts at 8).
DecompressedBody InflateZlib(std::span<const std::uint8_t> compressed, std::uint32_t expected);

// `properties` are the five bytes of the LZMA properties (lc/lp/pb and dictionary size) of a
// ZWS header; `compressed` is the raw LZMA stream after them. Built with liblzma where the
// system has it (lzma_body.cpp); the Windows programs, which only compile sources, refuse ZWS
// movies (lzma_body_unavailable.cpp).
DecompressedBody DecodeLzma(std::span<const std::uint8_t, 5> properties, std::span<const std::uint8_t> compressed,
                            std::uint32_t expected);

}  // namespace gk::swf
