#include "swf_reader.h"

#include <zlib.h>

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

namespace {

// Largest movie we are willing to inflate; guards against a corrupt length field.
constexpr std::uint32_t kMaxMovieBytes = 64u << 20;

Bytes Inflate(std::span<const std::uint8_t> compressed, std::uint32_t expected) {
    Bytes out(expected);
    uLongf size = expected;
    int rc = uncompress(out.data(), &size, compressed.data(), static_cast<uLong>(compressed.size()));
    if (rc != Z_OK || size != expected) throw FormatError("compressed movie body is damaged");
    return out;
}

}  // namespace

SwfFile ReadSwf(std::span<const std::uint8_t> data) {
    if (data.size() < 8) throw FormatError("file too short for an SWF header");
    SwfFile swf;
    if ((data[0] != 'F' && data[0] != 'C') || data[1] != 'W' || data[2] != 'S')
        throw FormatError("not an FWS or CWS movie");
    swf.header.compressed = data[0] == 'C';
    swf.header.version = data[3];
    ByteReader lengthReader(data, 4);
    std::uint32_t length = lengthReader.U32();
    if (length < 8 || length > kMaxMovieBytes) throw FormatError("implausible file length " + std::to_string(length));

    Bytes inflated;
    std::span<const std::uint8_t> body = data.subspan(8);
    if (swf.header.compressed) {
        inflated = Inflate(body, length - 8);
        body = inflated;
    } else if (body.size() < length - 8) {
        throw FormatError("file shorter than its header says");
    } else {
        body = body.first(length - 8);
    }

    ByteReader in(body);
    swf.header.frame = ReadRect(in);
    swf.header.frameRate = in.U16() / 256.0;
    swf.header.frameCount = in.U16();
    while (!in.atEnd()) {
        std::uint16_t codeAndLength = in.U16();
        Tag t;
        t.code = static_cast<std::uint16_t>(codeAndLength >> 6);
        std::uint32_t size = codeAndLength & 0x3F;
        if (size == 0x3F) size = in.U32();
        auto bytes = in.Take(size);
        t.body.assign(bytes.begin(), bytes.end());
        swf.tags.push_back(std::move(t));
        if (swf.tags.back().code == tag::End) break;
    }
    return swf;
}

}  // namespace gk::swf
