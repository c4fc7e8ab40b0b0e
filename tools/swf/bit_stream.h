/*
 * Packs fields of varying width into a byte vector and reads them back, each side holding one
 * partial byte between calls.
 */
#pragma once
// Bit-packed fields (RECT, shape records): most significant bit first, padded to a byte.

#include <cstdint>
#include <initializer_list>

#include "byte_buffer.h"

namespace gk::swf {

class BitWriter {
 public:
  explicit BitWriter(Bytes& out) : FOut(out) {}
  // Writes out the last partial byte, so the vector must outlive the writer.
  ~BitWriter() { Flush(); }

  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      FAcc = static_cast<std::uint8_t>((FAcc << 1) | ((value >> i) & 1));
      if (++FCount == 8) {
        FOut.push_back(FAcc);
        FAcc = 0;
        FCount = 0;
      }
    }
  }
  void PutSigned(std::int32_t value, int bits) { Put(static_cast<std::uint32_t>(value), bits); }
  void Flush() {
    if (FCount > 0) Put(0, 8 - FCount);
  }

 private:
  Bytes& FOut;
  std::uint8_t FAcc = 0;
  int FCount = 0;
};

class BitReader {
 public:
  explicit BitReader(ByteReader& in) : FIn(in) {}

  std::uint32_t Get(int bits) {
    std::uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
      // A byte is fetched only when a bit of it is needed, so the ByteReader ends just past the
      // last byte used.
      if (FLeft == 0) {
        FByte = FIn.U8();
        FLeft = 8;
      }
      --FLeft;
      v = (v << 1) | ((FByte >> FLeft) & 1);
    }
    return v;
  }
  std::int32_t GetSigned(int bits) {
    if (bits == 0) return 0;
    std::uint32_t v = Get(bits);
    // The 5-bit field 11101 becomes -3.
    if (v & (1u << (bits - 1))) v |= ~((1u << bits) - 1);  // sign-extend
    return static_cast<std::int32_t>(v);
  }

 private:
  ByteReader& FIn;
  std::uint8_t FByte = 0;
  int FLeft = 0;
};

// Bits needed to hold every value as a signed field.
inline int SignedBits(std::initializer_list<std::int32_t> values) {
  int bits = 1;
  for (std::int32_t v : values) {
    // Here -8 maps to 7 and needs 4 bits, while 8 needs 5; the 64-bit type keeps the negation of
    // the lowest 32-bit value from overflowing.
    std::int64_t m = v < 0 ? -static_cast<std::int64_t>(v) - 1 : v;
    int n = 1;
    while (m > 0) {
      ++n;
      m >>= 1;
    }
    if (n > bits) bits = n;
  }
  return bits;
}

}  // namespace gk::swf
