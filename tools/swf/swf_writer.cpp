/*
 * Assembles the bytes of a movie. WriteMovie has BuildMovieTags turn a description and its frame
 * scripts into tags, and WriteSwf writes stage, rate, frame count and tags into a body before
 * putting the 8-byte header in front. The body comes first because the header states its length.
 */
#include "swf_writer.h"

#include <zlib.h>

#include <cmath>
#include <stdexcept>

#include "bit_stream.h"

namespace gk::swf {

void WriteRect(Bytes& out, const Rect& r) {
  // One width serves all four values, so it has to fit the widest.
  int bits = SignedBits({r.xMin, r.xMax, r.yMin, r.yMax});
  BitWriter w(out);
  w.Put(static_cast<std::uint32_t>(bits), 5);
  for (std::int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) w.PutSigned(v, bits);
}

namespace {

// Short tag header when the body is under 63 bytes, else the long form with a 32-bit length.
void WriteTag(Bytes& out, const Tag& t) {
  if (t.body.size() < 0x3F) {
    PutU16(out, static_cast<unsigned>(t.code << 6) | static_cast<unsigned>(t.body.size()));
  } else {
    // A 63-byte body already needs this form, as 63 in the low bits marks it.
    PutU16(out, static_cast<unsigned>(t.code << 6) | 0x3F);
    PutU32(out, static_cast<std::uint32_t>(t.body.size()));
  }
  out.insert(out.end(), t.body.begin(), t.body.end());
}

Bytes Deflate(const Bytes& data) {
  // size goes in as the room available and comes back as the bytes used, hence the resize below.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  out.resize(size);
  return out;
}

}  // namespace

Bytes WriteSwf(const SwfHeader& header, const std::vector<Tag>& tags) {
  Bytes body;
  WriteRect(body, header.frame);
  PutU16(body, static_cast<unsigned>(std::lround(header.frameRate * 256)) & 0xFFFF);
  PutU16(body, static_cast<unsigned>(header.frameCount));
  for (const Tag& t : tags) WriteTag(body, t);

  // A header with just lzma set is written uncompressed, as FWS.
  Bytes out{static_cast<std::uint8_t>(header.compressed ? 'C' : 'F'), 'W', 'S'};
  PutU8(out, static_cast<unsigned>(header.version));
  PutU32(out, static_cast<std::uint32_t>(8 + body.size()));  // length before compression
  // Replaces body, so the length above must be taken first.
  if (header.compressed) body = Deflate(body);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes WriteMovie(const MovieDescription& movie, const std::vector<Bytes>& frameScripts) {
  const std::vector<Bytes> frames = frameScripts.empty() ? std::vector<Bytes>(1) : frameScripts;
  SwfHeader header = movie.header;
  header.frameCount = static_cast<int>(frames.size());
  return WriteSwf(header, BuildMovieTags(movie, frames));
}

}  // namespace gk::swf
