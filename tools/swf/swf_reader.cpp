/*
 * Turns the bytes of a movie into a header and a list of tags. The SwfTagReader constructor checks
 * the signature and length, gets hold of the uncompressed body and reads the stage rectangle, rate
 * and frame count, which leaves FPos at the first tag. Next then hands out one tag per call
 * through ReadTag, and ReadSwf repeats that until it returns false. Readers over the body start
 * from a base of 8, so the offsets in their errors count the header too.
 */
#include "swf_reader.h"

#include <algorithm>
#include <cstdio>

#include "bit_stream.h"
#include "compressed_body.h"

namespace gk::swf {

// The first 5 bits give the width of the four fields after them: n = 15 takes 5 + 4 * 15 = 65
// bits, which spill into a ninth byte. Both x values come before the y values.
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
  // Code in the upper 10 bits, length in the lower 6: 0x0305 is code 12 with a 5-byte body.
  t.code = static_cast<std::uint16_t>(codeAndLength >> 6);
  std::uint32_t size = codeAndLength & 0x3F;
  // 63 is no length but the mark of the long form, whose real length follows in 32 bits.
  if (size == 0x3F) {
    if (in.left() < 4) throw FormatError("tag header at " + HexOffset(t.offset) + " is cut short", in.offset());
    size = in.U32();
  }
  // Checked before the body is taken and copied, so that the error can name the tag and its
  // container.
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
// A ZWS header goes on with the size of the LZMA stream and its five property bytes.
constexpr size_t kLzmaHeaderBytes = 17;

}  // namespace

SwfTagReader::SwfTagReader(std::span<const std::uint8_t> data) {
  if (data.size() < kHeaderBytes)
    throw FormatError("file of " + std::to_string(data.size()) + " bytes is too short for an SWF header", data.size());
  if ((data[0] != 'F' && data[0] != 'C' && data[0] != 'Z') || data[1] != 'W' || data[2] != 'S')
    throw FormatError("not an FWS, CWS or ZWS movie (the signature is wrong)", 0);
  FHeader.compressed = data[0] == 'C';
  FHeader.lzma = data[0] == 'Z';
  FHeader.version = data[3];
  ByteReader lengthReader(data, 4);
  FLength = lengthReader.U32();
  // Keeps the subtractions of kHeaderBytes below from wrapping around.
  if (FLength < kHeaderBytes)
    throw FormatError("file length " + std::to_string(FLength) + " is shorter than the header", 4);
  if (FLength > kMaxMovieBytes)
    throw FormatError(
        "file length " + std::to_string(FLength) + " is over the limit of " + std::to_string(kMaxMovieBytes) + " bytes",
        4);

  // For an FWS movie this stays a view of the caller's bytes, which must then outlive the reader;
  // the compressed branches point it at FInflated instead.
  FBody = data.subspan(kHeaderBytes);
  if (FHeader.compressed) {
    DecompressedBody body = InflateZlib(FBody, FLength - kHeaderBytes);
    FInflated = std::move(body.bytes);
    FTrailing = body.unread;
    FBody = FInflated;
  } else if (FHeader.lzma) {
    if (data.size() < kLzmaHeaderBytes)
      throw FormatError("file of " + std::to_string(data.size()) + " bytes is too short for a ZWS header", data.size());
    ByteReader sizeReader(data, kHeaderBytes);
    std::uint32_t streamSize = sizeReader.U32();
    auto stream = data.subspan(kLzmaHeaderBytes);
    DecompressedBody body = DecodeLzma(data.subspan<12, 5>(), stream, FLength - kHeaderBytes);
    FInflated = std::move(body.bytes);
    // The header says how long the LZMA stream is; players decode past that size when the
    // stream goes on, so only bytes past both the declared size and the stream's end are extra.
    FTrailing = std::min<size_t>(body.unread, stream.size() > streamSize ? stream.size() - streamSize : 0);
    FBody = FInflated;
  } else if (FBody.size() < FLength - kHeaderBytes) {
    throw FormatError("file of " + std::to_string(data.size()) + " bytes is shorter than the " +
                          std::to_string(FLength) + " its header declares",
                      data.size());
  } else {
    // A 120-byte file declaring 100 has 20 trailing bytes; cutting the view keeps Next from taking
    // them for tags.
    FTrailing = FBody.size() - (FLength - kHeaderBytes);
    FBody = FBody.first(FLength - kHeaderBytes);
  }

  ByteReader in(FBody, 0, kHeaderBytes);
  try {
    FHeader.frame = ReadRect(in);
    // 8.8 fixed point: 0x0C80 is 3200 / 256 = 12.5 frames a second.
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
  // The End tag itself is still returned; the call after it gives false.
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
