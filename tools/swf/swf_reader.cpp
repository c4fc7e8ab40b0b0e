#include "swf_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "bit_stream.h"

namespace gk::swf {

Rect ReadRect(ByteReader& in) {
  BitReader bits(in);
  int n = static_cast<int>(bits.Get(5));
  Rect r;
  r.xMin = bits.GetSigned(n);
  r.xMax = bits.GetSigned(n);
  r.yMin = bits.GetSigned(n);
  r.yMax = bits.GetSigned(n);
  return r;
}

std::string HexOffset(size_t offset) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%zX", offset);
  return buf;
}

std::string DescribeTag(const Tag& t) {
  return tag::Name(t.code) + " tag (code " + std::to_string(t.code) + ") at " + HexOffset(t.offset);
}

Tag ReadTag(ByteReader& in, const std::string& container) {
  Tag t;
  t.offset = in.offset();
  if (in.left() < 2) throw FormatError("tag header at " + HexOffset(t.offset) + " is cut short", in.offset());
  std::uint16_t codeAndLength = in.U16();
  t.code = static_cast<std::uint16_t>(codeAndLength >> 6);
  std::uint32_t size = codeAndLength & 0x3F;
  if (size == 0x3F) {
    if (in.left() < 4) throw FormatError("tag header at " + HexOffset(t.offset) + " is cut short", in.offset());
    size = in.U32();
  }
  if (size > in.left())
    throw FormatError(DescribeTag(t) + " runs past " + container + " (declares " + std::to_string(size) + " bytes, " +
                          std::to_string(in.left()) + " remain)",
                      t.offset);
  t.bodyOffset = in.offset();
  auto bytes = in.Take(size);
  t.body.assign(bytes.begin(), bytes.end());
  return t;
}

namespace {

constexpr size_t kHeaderBytes = 8;

// Inflates a CWS body into exactly `expected` bytes. The output grows with what the stream
// really yields, so a header that declares much more than the stream holds costs nothing.
Bytes Inflate(std::span<const std::uint8_t> compressed, std::uint32_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw FormatError("cannot start inflating the compressed body", kHeaderBytes);
  Bytes out;
  z.next_in = const_cast<Bytef*>(compressed.data());
  z.avail_in = static_cast<uInt>(compressed.size());
  int rc = Z_OK;
  while (rc == Z_OK && out.size() <= expected) {
    // Room for one byte more than declared, so an overlong body shows.
    size_t had = out.size(), room = std::min<size_t>(64 << 10, expected + 1 - had);
    out.resize(had + room);
    z.next_out = out.data() + had;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(had + room - z.avail_out);
  }
  std::string zlibMessage = z.msg ? z.msg : "";
  inflateEnd(&z);
  if (out.size() > expected)
    throw FormatError(
        "compressed body inflates to more than the " + std::to_string(expected) + " bytes the header declares",
        kHeaderBytes + expected);
  if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
    throw FormatError("compressed body is damaged" + (zlibMessage.empty() ? "" : " (" + zlibMessage + ")") + " after " +
                          std::to_string(out.size()) + " bytes",
                      kHeaderBytes + out.size());
  if (rc != Z_STREAM_END || out.size() != expected)
    throw FormatError("compressed body ends after " + std::to_string(out.size()) + " of the " +
                          std::to_string(expected) + " bytes the header declares",
                      kHeaderBytes + out.size());
  return out;
}

}  // namespace

SwfTagReader::SwfTagReader(std::span<const std::uint8_t> data) {
  if (data.size() < kHeaderBytes)
    throw FormatError("file of " + std::to_string(data.size()) + " bytes is too short for an SWF header", data.size());
  if (data[0] == 'Z' && data[1] == 'W' && data[2] == 'S')
    throw FormatError("LZMA-compressed (ZWS) movies are not supported; save the movie as FWS or CWS", 0);
  if ((data[0] != 'F' && data[0] != 'C') || data[1] != 'W' || data[2] != 'S')
    throw FormatError("not an FWS or CWS movie (the signature is wrong)", 0);
  FHeader.compressed = data[0] == 'C';
  FHeader.version = data[3];
  ByteReader lengthReader(data, 4);
  FLength = lengthReader.U32();
  if (FLength < kHeaderBytes)
    throw FormatError("file length " + std::to_string(FLength) + " is shorter than the header", 4);
  if (FLength > kMaxMovieBytes)
    throw FormatError(
        "file length " + std::to_string(FLength) + " is over the limit of " + std::to_string(kMaxMovieBytes) + " bytes",
        4);

  FBody = data.subspan(kHeaderBytes);
  if (FHeader.compressed) {
    FInflated = Inflate(FBody, FLength - kHeaderBytes);
    FBody = FInflated;
  } else if (FBody.size() < FLength - kHeaderBytes) {
    throw FormatError("file of " + std::to_string(data.size()) + " bytes is shorter than the " +
                          std::to_string(FLength) + " its header declares",
                      data.size());
  } else {
    FBody = FBody.first(FLength - kHeaderBytes);
  }

  ByteReader in(FBody, 0, kHeaderBytes);
  try {
    FHeader.frame = ReadRect(in);
    FHeader.frameRate = in.U16() / 256.0;
    FHeader.frameCount = in.U16();
  } catch (const FormatError& e) {
    throw FormatError("movie header is cut short", e.offset());
  }
  FPos = in.pos();
}

bool SwfTagReader::Next(Tag& t) {
  if (FEnded || FPos >= FBody.size()) return false;
  ByteReader in(FBody, FPos, kHeaderBytes);
  t = ReadTag(in, "the end of the movie");
  FPos = in.pos();
  FEnded = t.code == tag::End;
  return true;
}

SwfFile ReadSwf(std::span<const std::uint8_t> data) {
  SwfTagReader reader(data);
  SwfFile swf{reader.header(), {}};
  for (Tag t; reader.Next(t);) swf.tags.push_back(std::move(t));
  return swf;
}

}  // namespace gk::swf
