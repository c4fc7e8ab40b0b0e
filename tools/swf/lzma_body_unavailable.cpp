// LZMA-compressed movies where no liblzma is built for the system (the Windows programs, which
// compile skins from source and never read a ZWS movie).
#include "compressed_body.h"

namespace gk::swf {

DecompressedBody DecodeLzma(std::span<const std::uint8_t, 5>, std::span<const std::uint8_t>, std::uint32_t) {
  throw FormatError("LZMA-compressed (ZWS) movies are not read by this build", kBodyOffset);
}

}  // namespace gk::swf
