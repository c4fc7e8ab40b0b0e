#include "swf_reader.h"

#include <zlib.h>

#include <algorithm>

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

std::string DescribeTag(const Tag& t) {
  return tag::Name(t.code) + " tag (code " + std::to_string(t.code) + ") at offset " + std::to_string(t.offset);
}

namespace {

constexpr size_t kHeaderBytes = 8;

// Inflates a CWS body into exactly `expected` bytes. The output grows with what the stream
// really yields, so a header that declares much more than the stream holds costs nothing.
Bytes Inflate(std::span<const std::uint8_t> compressed, std::uint32_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw FormatError("cannot start inflating the compressed body");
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
    throw FormatError("compressed body inflates to more than the " + std::to_string(expected) +
                      " bytes the header declares");
  if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
    throw FormatError("compressed body is damaged" + (zlibMessage.empty() ? "" : " (" + zlibMessage + ")") + " after " +
                      std::to_string(out.size()) + " bytes");
  if (rc != Z_STREAM_END || out.size() != expected)
    throw FormatError("compressed body ends after " + std::to_string(out.size()) + " of the " +
                      std::to_string(expected) + " bytes the header declares");
  return out;
}

// Runs `read` on `in`, which only fails when the data ends: the error names `what` and the
// offset where it started.
template <class Read>
auto Reading(const std::string& what, ByteReader& in, Read read) {
  size_t start = in.pos();
  try {
    return read();
  } catch (const FormatError&) {
    throw FormatError(what + " at offset " + std::to_string(kHeaderBytes + start) + " is cut short");
  }
}

Tag ReadTag(ByteReader& in) {
  Tag t;
  t.offset = kHeaderBytes + in.pos();
  std::uint32_t size = Reading("tag header", in, [&] {
    std::uint16_t codeAndLength = in.U16();
    t.code = static_cast<std::uint16_t>(codeAndLength >> 6);
    std::uint32_t n = codeAndLength & 0x3F;
    return n == 0x3F ? in.U32() : n;
  });
  size_t left = in.size() - in.pos();
  if (size > left)
    throw FormatError(DescribeTag(t) + ": declares " + std::to_string(size) + " bytes but only " +
                      std::to_string(left) + " remain");
  auto bytes = in.Take(size);
  t.body.assign(bytes.begin(), bytes.end());
  return t;
}

}  // namespace

SwfTagReader::SwfTagReader(std::span<const std::uint8_t> data) {
  if (data.size() < kHeaderBytes)
    throw FormatError("file of " + std::to_string(data.size()) + " bytes is too short for an SWF header");
  if ((data[0] != 'F' && data[0] != 'C') || data[1] != 'W' || data[2] != 'S')
    throw FormatError("not an FWS or CWS movie (signature at offset 0)");
  FHeader.compressed = data[0] == 'C';
  FHeader.version = data[3];
  ByteReader lengthReader(data, 4);
  FLength = lengthReader.U32();
  if (FLength < kHeaderBytes)
    throw FormatError("file length " + std::to_string(FLength) + " at offset 4 is shorter than the header");
  if (FLength > kMaxMovieBytes)
    throw FormatError("file length " + std::to_string(FLength) + " at offset 4 is over the limit of " +
                      std::to_string(kMaxMovieBytes) + " bytes");

  FBody = data.subspan(kHeaderBytes);
  if (FHeader.compressed) {
    FInflated = Inflate(FBody, FLength - kHeaderBytes);
    FBody = FInflated;
  } else if (FBody.size() < FLength - kHeaderBytes) {
    throw FormatError("file of " + std::to_string(data.size()) + " bytes is shorter than the " +
                      std::to_string(FLength) + " its header declares");
  } else {
    FBody = FBody.first(FLength - kHeaderBytes);
  }

  ByteReader in(FBody);
  Reading("movie header", in, [&] {
    FHeader.frame = ReadRect(in);
    FHeader.frameRate = in.U16() / 256.0;
    FHeader.frameCount = in.U16();
  });
  FPos = in.pos();
}

bool SwfTagReader::Next(Tag& t) {
  if (FEnded || FPos >= FBody.size()) return false;
  ByteReader in(FBody, FPos);
  t = ReadTag(in);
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
