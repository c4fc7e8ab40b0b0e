#include "compressed_body.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <string>

namespace gk::swf {
namespace {

constexpr size_t kHeaderBytes = 8;
constexpr size_t kStep = 64 << 10;

[[noreturn]] void Damaged(const std::string& detail, size_t produced) {
  throw FormatError("compressed body is damaged" + (detail.empty() ? "" : " (" + detail + ")") + " after " +
                        std::to_string(produced) + " bytes",
                    kHeaderBytes + produced);
}

[[noreturn]] void EndsEarly(size_t produced, std::uint32_t expected) {
  throw FormatError("compressed body ends after " + std::to_string(produced) + " of the " + std::to_string(expected) +
                        " bytes the header declares",
                    kHeaderBytes + produced);
}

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

DecompressedBody InflateZlib(std::span<const std::uint8_t> compressed, std::uint32_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw FormatError("cannot start inflating the compressed body", kHeaderBytes);
  DecompressedBody body;
  Bytes& out = body.bytes;
  z.next_in = const_cast<Bytef*>(compressed.data());
  z.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
  int rc = Z_OK;
  while (rc == Z_OK && out.size() <= expected) {
    // Room for one byte more than declared, so an overlong body shows.
    size_t had = out.size(), room = std::min<size_t>(kStep, expected + 1 - had);
    out.resize(had + room);
    z.next_out = out.data() + had;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(had + room - z.avail_out);
  }
  std::string zlibMessage = z.msg ? z.msg : "";
  body.unread = compressed.size() - (reinterpret_cast<const std::uint8_t*>(z.next_in) - compressed.data());
  inflateEnd(&z);
  if (out.size() > expected)
    throw FormatError(
        "compressed body inflates to more than the " + std::to_string(expected) + " bytes the header declares",
        kHeaderBytes + expected);
  if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
    Damaged(zlibMessage, out.size());
  if (rc != Z_STREAM_END || out.size() != expected) EndsEarly(out.size(), expected);
  return body;
}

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
    throw FormatError("cannot start decoding the compressed body", kHeaderBytes);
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
    size_t had = out.size(), room = std::min<size_t>(kStep, expected - had);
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
