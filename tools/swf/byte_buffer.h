#pragma once
// Little-endian byte output and input, as every SWF and AVM1 field is stored.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "errors.h"

namespace gk::swf {

using Bytes = std::vector<std::uint8_t>;

inline void PutU8(Bytes& b, unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
inline void PutU16(Bytes& b, unsigned v) {
  PutU8(b, v & 0xFF);
  PutU8(b, (v >> 8) & 0xFF);
}
inline void PutU32(Bytes& b, std::uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}
inline void PutCString(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}
inline void SetU16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
inline void SetU32(Bytes& b, size_t at, std::uint32_t v) {
  SetU16(b, at, v & 0xFFFF);
  SetU16(b, at + 2, v >> 16);
}

// AVM1 stores a pushed double as two little-endian 32-bit words, the high word first.
inline void PutAvm1Double(Bytes& b, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  PutU32(b, static_cast<std::uint32_t>(bits >> 32));
  PutU32(b, static_cast<std::uint32_t>(bits));
}

// Sequential reader over a byte range; every read past the end throws FormatError. `base` is
// where the range starts in the whole movie, so that errors name an offset in the movie.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data, size_t pos = 0, size_t base = 0)
      : FData(data), FPos(pos), FBase(base) {}

  size_t pos() const { return FPos; }
  // The position in the whole movie.
  size_t offset() const { return FBase + FPos; }
  size_t base() const { return FBase; }
  size_t left() const { return FPos < FData.size() ? FData.size() - FPos : 0; }
  void seek(size_t pos) { FPos = pos; }
  size_t size() const { return FData.size(); }
  bool atEnd() const { return FPos >= FData.size(); }

  std::uint8_t U8() {
    Need(1);
    return FData[FPos++];
  }
  std::uint16_t U16() {
    unsigned lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
  }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::string CString() {
    std::string s;
    for (;;) {
      std::uint8_t c = U8();
      if (c == 0) return s;
      s += static_cast<char>(c);
    }
  }
  double Avm1Double() {
    std::uint64_t hi = U32();
    std::uint64_t bits = (hi << 32) | U32();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  float Float() {
    std::uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  std::span<const std::uint8_t> Take(size_t n) {
    Need(n);
    auto s = FData.subspan(FPos, n);
    FPos += n;
    return s;
  }

 private:
  void Need(size_t n) const {
    if (n > left()) throw FormatError("unexpected end of data", offset());
  }
  std::span<const std::uint8_t> FData;
  size_t FPos;
  size_t FBase;
};

}  // namespace gk::swf
