/*
 * Inflates a zlib body in steps and turns its failures into FormatErrors. The loop only gathers
 * bytes and zlib's result code; the checks after it tell apart a stream that is too long, damaged
 * or too short. The error helpers add the body's start to the bytes produced, so a fault after 100
 * bytes is reported at offset 108.
 */
#include "compressed_body.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace gk::swf {

[[noreturn]] void Damaged(const std::string& detail, size_t produced) {
  throw FormatError("compressed body is damaged" + (detail.empty() ? "" : " (" + detail + ")") + " after " +
                        std::to_string(produced) + " bytes",
                    kBodyOffset + produced);
}

[[noreturn]] void EndsEarly(size_t produced, std::uint32_t expected) {
  throw FormatError("compressed body ends after " + std::to_string(produced) + " of the " + std::to_string(expected) +
                        " bytes the header declares",
                    kBodyOffset + produced);
}

DecompressedBody InflateZlib(std::span<const std::uint8_t> compressed, std::uint32_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw FormatError("cannot start inflating the compressed body", kBodyOffset);
  DecompressedBody body;
  Bytes& out = body.bytes;
  z.next_in = const_cast<Bytef*>(compressed.data());
  z.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
  int rc = Z_OK;
  // Holding exactly `expected` bytes does not end the loop, since zlib may still have to reach the
  // end of the stream. Input that runs out gives Z_BUF_ERROR, reported below as ending early.
  while (rc == Z_OK && out.size() <= expected) {
    // Room for one byte more than declared, so an overlong body shows.
    size_t had = out.size(), room = std::min<size_t>(kBodyStep, expected + 1 - had);
    out.resize(had + room);
    z.next_out = out.data() + had;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    // Drops what zlib did not fill, so size() counts real bytes.
    out.resize(had + room - z.avail_out);
  }
  std::string zlibMessage = z.msg ? z.msg : "";
  body.unread = compressed.size() - (reinterpret_cast<const std::uint8_t*>(z.next_in) - compressed.data());
  inflateEnd(&z);
  if (out.size() > expected)
    throw FormatError(
        "compressed body inflates to more than the " + std::to_string(expected) + " bytes the header declares",
        kBodyOffset + expected);
  if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
    Damaged(zlibMessage, out.size());
  if (rc != Z_STREAM_END || out.size() != expected) EndsEarly(out.size(), expected);
  return body;
}

}  // namespace gk::swf
