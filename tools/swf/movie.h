#pragma once
// What a movie is made of, independent of how it is stored: header settings, the tags of its
// frames, and the simple shapes a source file can ask for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_buffer.h"

namespace gk::swf {

namespace tag {
enum : std::uint16_t {
  End = 0,
  ShowFrame = 1,
  DefineShape = 2,
  SetBackgroundColor = 9,
  DefineButton = 7,
  DoAction = 12,
  PlaceObject2 = 26,
  DefineButton2 = 34,
  DefineEditText = 37,
  DefineSprite = 39,
  FrameLabel = 43,
  ExportAssets = 56,
  ImportAssets = 57,
  DoInitAction = 59,
  FileAttributes = 69,
  PlaceObject3 = 70,
  ImportAssets2 = 71,
  DoAbcDefine = 72,
  SymbolClass = 76,
  Metadata = 77,
  DoAbc = 82,
  DefineBinaryData = 87,
};
// Name of a tag code ("DoAction"), or "Tag<n>" for codes no SWF version defines.
std::string Name(std::uint16_t code);
}  // namespace tag

struct Tag {
  std::uint16_t code = 0;
  Bytes body;
  // Where the tag's header and its body start in the movie as uncompressed (set by the reader;
  // errors name them).
  size_t offset = 0;
  size_t bodyOffset = 0;
};

// Coordinates are in twips (1/20 pixel), as the file stores them.
struct Rect {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool operator==(const Rect&) const = default;
};

struct SwfHeader {
  bool compressed = false;  // "CWS" (zlib) rather than "FWS"
  int version = 8;
  Rect frame;
  double frameRate = 12;  // stored as 8.8 fixed point
  int frameCount = 1;
  bool lzma = false;  // "ZWS" (LZMA); read only, the writer writes FWS or CWS
};

struct SwfFile {
  SwfHeader header;
  std::vector<Tag> tags;  // in file order, the End tag included
};

struct Shape {
  enum class Kind { Rect, Circle };
  Kind kind = Kind::Rect;
  // Rect: left, top, width, height. Circle: centre x, centre y, radius (w), h unused. Twips.
  std::int32_t x = 0, y = 0, w = 0, h = 0;
  std::uint32_t rgb = 0;
};

// Everything a source file declares about its movie besides the script.
struct MovieDescription {
  SwfHeader header{false, 8, Rect{0, 550 * 20, 0, 400 * 20}, 12, 1};
  std::uint32_t background = 0xFFFFFF;
  std::optional<std::uint32_t> fileAttributes;  // FileAttributes tag flags; none: no tag
  std::vector<Shape> shapes;
};

// The tags of a movie: FileAttributes (if any), SetBackgroundColor, the shapes and their
// placements (on frame 1), then per frame its script (when it has actions) and ShowFrame; End.
std::vector<Tag> BuildMovieTags(const MovieDescription& movie, const std::vector<Bytes>& frameScripts);

}  // namespace gk::swf
