#pragma once
// Bit-packed fields (RECT, shape records): most significant bit first, padded to a byte.

#include <cstdint>
#include <initializer_list>

#include "byte_buffer.h"

namespace gk::swf {

class BitWriter {
 public:
  explicit BitWriter(Bytes& out) : out_(out) {}
  ~BitWriter() { Flush(); }

  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((value >> i) & 1));
      if (++count_ == 8) {
        out_.push_back(acc_);
        acc_ = 0;
        count_ = 0;
      }
    }
  }
  void PutSigned(std::int32_t value, int bits) { Put(static_cast<std::uint32_t>(value), bits); }
  void Flush() {
    if (count_ > 0) Put(0, 8 - count_);
  }

 private:
  Bytes& out_;
  std::uint8_t acc_ = 0;
  int count_ = 0;
};

class BitReader {
 public:
  explicit BitReader(ByteReader& in) : in_(in) {}

  std::uint32_t Get(int bits) {
    std::uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
      if (left_ == 0) {
        byte_ = in_.U8();
        left_ = 8;
      }
      --left_;
      v = (v << 1) | ((byte_ >> left_) & 1);
    }
    return v;
  }
  std::int32_t GetSigned(int bits) {
    if (bits == 0) return 0;
    std::uint32_t v = Get(bits);
    if (v & (1u << (bits - 1))) v |= ~((1u << bits) - 1);  // sign-extend
    return static_cast<std::int32_t>(v);
  }

 private:
  ByteReader& in_;
  std::uint8_t byte_ = 0;
  int left_ = 0;
};

// Bits needed to hold every value as a signed field.
inline int SignedBits(std::initializer_list<std::int32_t> values) {
  int bits = 1;
  for (std::int32_t v : values) {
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
