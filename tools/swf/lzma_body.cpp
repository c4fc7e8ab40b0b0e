#include <lzma.h>

#include <algorithm>
#include <string>

#include "compressed_body.h"

namespace gk::swf {
namespace {

std::string LzmaMessage(lzma_ret rc) {
  switch (rc) {
    case LZMA_DATA_ERROR:
      return "corrupt LZMA data";
    case LZMA_OPTIONS_ERROR:
    case LZMA_FORMAT_ERROR:
      return "unsupported LZMA properties";
    case LZMA_MEM_ERROR:
    case LZMA_MEMLIMIT_ERROR:
      return "LZMA decoder needs too much memory";
    default:
      return "LZMA error " + std::to_string(static_cast<int>(rc));
  }
}

}  // namespace

DecompressedBody DecodeLzma(std::span<const std::uint8_t, 5> properties, std::span<const std::uint8_t> compressed,
                            std::uint32_t expected) {
  // liblzma reads the stream in the .lzma ("alone") format: the properties, then the size
  // uncompressed as 64 bits. No match reaches farther back than the output's start, so a
  // dictionary larger than the movie is cut to its size: a header cannot make the decoder
  // reserve more memory than the movie needs.
  std::uint8_t header[13];
  std::copy(properties.begin(), properties.end(), header);
  std::uint32_t dictionary =
      properties[1] | properties[2] << 8 | properties[3] << 16 | static_cast<std::uint32_t>(properties[4]) << 24;
  dictionary = std::min(dictionary, std::max<std::uint32_t>(expected, 4096));
  for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<std::uint8_t>(dictionary >> (8 * i));
  for (int i = 0; i < 8; ++i) header[5 + i] = i < 4 ? static_cast<std::uint8_t>(expected >> (8 * i)) : 0;

  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&z, 256u << 20) != LZMA_OK)
    throw FormatError("cannot start decoding the compressed body", kBodyOffset);
  DecompressedBody body;
  Bytes& out = body.bytes;
  z.next_in = header;
  z.avail_in = sizeof header;
  bool onHeader = true;
  lzma_ret rc = LZMA_OK;
  while (rc == LZMA_OK && out.size() < expected) {
    if (onHeader && z.avail_in == 0) {
      onHeader = false;
      z.next_in = compressed.data();
      z.avail_in = compressed.size();
    }
    size_t had = out.size(), room = std::min<size_t>(kBodyStep, expected - had);
    out.resize(had + room);
    z.next_out = out.data() + had;
    z.avail_out = room;
    rc = lzma_code(&z, onHeader ? LZMA_RUN : LZMA_FINISH);
    out.resize(had + room - z.avail_out);
  }
  // The whole body is out; the stream may still close with an end marker.
  if (rc == LZMA_OK) {
    std::uint8_t spare[1];
    z.next_out = spare;
    z.avail_out = sizeof spare;
    rc = lzma_code(&z, LZMA_FINISH);
    if (z.avail_out == 0) rc = LZMA_DATA_ERROR;
  }
  body.unread = z.avail_in;
  lzma_end(&z);
  if (rc != LZMA_OK && rc != LZMA_STREAM_END && rc != LZMA_BUF_ERROR) Damaged(LzmaMessage(rc), out.size());
  if (out.size() != expected) EndsEarly(out.size(), expected);
  return body;
}

}  // namespace gk::swf
