#pragma once
// Reads movies of any compiler, plain (FWS), zlib- (CWS) or LZMA-compressed (ZWS): header and
// tag list.

#include <cstdint>
#include <span>
#include <string>

#include "movie.h"

namespace gk::swf {

// The largest movie the tool chain reads, counted uncompressed as the header's file length is.
// Decompressing a CWS or ZWS movie never holds more than this (or than its header declares, if
// smaller).
inline constexpr std::uint32_t kMaxMovieBytes = 16u << 20;

// Reads a movie one tag at a time, so that no more than the movie itself (inflated) is held.
// Throws FormatError as ReadSwf does.
class SwfTagReader {
 public:
  // Reads and checks the header, decompressing a CWS or ZWS body.
  explicit SwfTagReader(std::span<const std::uint8_t> data);

  const SwfHeader& header() const { return FHeader; }
  // The header's file length: the movie's size uncompressed.
  std::uint32_t length() const { return FLength; }
  // Bytes the file holds past the end its header declares (past the compressed stream for a
  // CWS or ZWS movie); they are not read.
  size_t trailing() const { return FTrailing; }
  // The next tag into t, or false after the End tag or at the end of the data.
  bool Next(Tag& t);

 private:
  SwfHeader FHeader;
  std::uint32_t FLength = 0;
  Bytes FInflated;
  std::span<const std::uint8_t> FBody;
  size_t FPos = 0;
  size_t FTrailing = 0;
  bool FEnded = false;
};

// Throws FormatError for anything that is not a readable FWS, CWS or ZWS movie. It carries the offset in the movie as
// uncompressed where the fault is, and its message names what was being read.
SwfFile ReadSwf(std::span<const std::uint8_t> data);

Rect ReadRect(ByteReader& in);

// "DoAction tag (code 12) at 0x28": how errors name a tag.
std::string DescribeTag(const Tag& t);

// "0x1A3": how errors write an offset.
std::string HexOffset(size_t offset);

// One tag from `in` (the movie's tags, or those of a sprite); a tag whose length runs past the
// data throws FormatError saying it runs past `container` ("its DefineSprite").
Tag ReadTag(ByteReader& in, const std::string& container);

}  // namespace gk::swf
