/*
 * Builds an uncompressed Flash movie in memory as bytes appended in file order. The
 * action-building calls add encoded records to a byte block and return the object, so they chain;
 * Frame wraps such a block in a tag and closes the frame. Shapes go into the same tag stream, so a
 * rectangle must be added before the frame that is to show it. The file length is the one value
 * patched in later: Bytes fills it in on its own output and leaves the movie as it was.
 */
#include "swf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace gk::swf {
namespace {

void U8(std::vector<std::uint8_t>& out, unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }
void U16(std::vector<std::uint8_t>& out, unsigned v) {
  U8(out, v & 0xFF);
  U8(out, (v >> 8) & 0xFF);
}
void U32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}
// The zero byte ends the string in the file, so s must not hold one itself.
void Str(std::vector<std::uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  U8(out, 0);
}

// Bit-packed fields (rectangles, shape records), most significant bit first.
class Bits {
 public:
  // A new byte starts only when the last one is full, so the unused low bits of the final byte
  // stay zero. Put(5, 3) on an empty object writes 101 and gives 0xA0.
  void Put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> used_);
      used_ = (used_ + 1) % 8;
    }
  }
  // Keeps the low bits of the two's complement form: -1 in 3 bits is 111. A count of 32 has its
  // own mask because shifting a 32-bit one by 32 is undefined.
  void PutSigned(std::int32_t value, int count) { Put(static_cast<std::uint32_t>(value) & ((count == 32) ? ~0u : ((1u << count) - 1)), count); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  int used_ = 0;
};

// Bits needed to hold v as a signed field.
int SignedBits(std::int32_t v) {
  // n bits hold -2^(n-1) up to 2^(n-1)-1, so 0 needs 1 bit, 1 needs 2 and 11000 needs 15.
  int n = 1;
  while (n < 31 && (v < -(1 << (n - 1)) || v >= (1 << (n - 1)))) ++n;
  return n;
}

// The four values share the widest width among them, itself written first in 5 bits. A 550 by 400
// pixel stage reaches 11000 twips (15 bits), so it takes 5 + 4 * 15 = 65 bits, padded to 9 bytes.
std::vector<std::uint8_t> Rect(int xmin, int xmax, int ymin, int ymax) {
  int n = 1;
  for (int v : {xmin, xmax, ymin, ymax}) n = std::max(n, SignedBits(v));
  Bits b;
  b.Put(static_cast<std::uint32_t>(n), 5);
  for (int v : {xmin, xmax, ymin, ymax}) b.PutSigned(v, n);
  return b.Bytes();
}

}  // namespace

void Actions::Record(std::uint8_t code, const std::vector<std::uint8_t>& body) {
  U8(bytes_, code);
  // Codes from 0x80 up carry a 16-bit body length; a lower code is a single byte, and a body
  // passed with it is not written.
  if (code >= 0x80) {
    if (body.size() > 0xFFFF) throw std::length_error("action record too long");
    U16(bytes_, static_cast<unsigned>(body.size()));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
  }
}

Actions& Actions::Op(std::uint8_t code) {
  Record(code, {});
  return *this;
}

Actions& Actions::Push(std::initializer_list<PushValue> values) {
  std::vector<std::uint8_t> body;
  for (const PushValue& v : values) {
    if (auto* s = std::get_if<std::string>(&v)) {
      U8(body, 0);
      Str(body, *s);
    } else if (auto* d = std::get_if<double>(&v)) {
      // Doubles are stored as two little-endian halves, the high half first.
      std::uint64_t bits;
      std::memcpy(&bits, d, sizeof bits);
      U8(body, 6);
      U32(body, static_cast<std::uint32_t>(bits >> 32));
      U32(body, static_cast<std::uint32_t>(bits));
    } else if (auto* i = std::get_if<int>(&v)) {
      U8(body, 7);
      U32(body, static_cast<std::uint32_t>(*i));
    } else if (auto* b = std::get_if<bool>(&v)) {
      U8(body, 5);
      U8(body, *b ? 1 : 0);
    } else if (std::holds_alternative<Null>(v)) {
      U8(body, 2);
    } else if (std::holds_alternative<Undefined>(v)) {
      U8(body, 3);
    } else if (auto* r = std::get_if<Register>(&v)) {
      U8(body, 4);
      U8(body, r->index);
    }
  }
  Record(0x96, body);
  return *this;
}

Actions& Actions::DefineFunction(const std::string& name, std::initializer_list<std::string> params,
                                 const Actions& body) {
  std::vector<std::uint8_t> head;
  Str(head, name);
  U16(head, static_cast<unsigned>(params.size()));
  for (const std::string& p : params) Str(head, p);
  if (body.Bytes().size() > 0xFFFF) throw std::length_error("function body too long");
  // The record holds the function's size, but the function's bytes follow the record and are not
  // counted in its length.
  U16(head, static_cast<unsigned>(body.Bytes().size()));
  Record(0x9B, head);
  bytes_.insert(bytes_.end(), body.Bytes().begin(), body.Bytes().end());
  return *this;
}

Actions& Actions::GetUrl2(std::uint8_t flags) {
  Record(0x9A, {flags});
  return *this;
}

Actions& Actions::If(std::int16_t offset) {
  const auto o = static_cast<std::uint16_t>(offset);
  Record(0x9D, {static_cast<std::uint8_t>(o & 0xFF), static_cast<std::uint8_t>(o >> 8)});
  return *this;
}

Actions& Actions::Jump(std::int16_t offset) {
  const auto o = static_cast<std::uint16_t>(offset);
  Record(0x99, {static_cast<std::uint8_t>(o & 0xFF), static_cast<std::uint8_t>(o >> 8)});
  return *this;
}

Actions& Actions::Append(const Actions& more) {
  bytes_.insert(bytes_.end(), more.bytes_.begin(), more.bytes_.end());
  return *this;
}

// Laid out as test, If, step, Jump. The test is negated, so If leaves the loop by skipping the
// step and the 5-byte Jump; Jump goes back over the whole loop to the test. With local "i", limit
// "n" and a 10-byte body, test is 16 bytes and step 25: If gets +30, Jump gets -(16 + 5 + 25 + 5)
// = -51. The limit is read again on each pass, and the loop must fit the reach of a signed 16-bit
// offset.
Actions& Actions::CountedLoop(const std::string& local, const std::string& limit, const Actions& body) {
  constexpr std::uint8_t kDefineLocal = 0x3C, kLess2 = 0x48, kNot = 0x12, kIncrement = 0x50;
  Push({local, 0}).Op(kDefineLocal);
  Actions test;
  test.Push(local).GetVariable().Push(limit).GetVariable().Op(kLess2).Op(kNot);
  Actions step = body;
  // The name is pushed twice: the upper copy becomes the value to increment, the lower one names
  // the variable to store it in.
  step.Push(local).Push(local).GetVariable().Op(kIncrement).SetVariable();
  const auto loop_size = static_cast<int>(test.Size() + 5 + step.Size() + 5);
  Append(test).If(static_cast<std::int16_t>(step.Size() + 5));
  Append(step).Jump(static_cast<std::int16_t>(-loop_size));
  return *this;
}

// Only the first part is looked up as a variable; later ones are members of the object left on the
// stack. A path without a dot is a plain variable read.
Actions& Actions::GetPath(const std::string& dotted) {
  std::size_t start = 0;
  bool first = true;
  while (true) {
    std::size_t dot = dotted.find('.', start);
    std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    Push(part);
    if (first) {
      GetVariable();
      first = false;
    } else {
      GetMember();
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return *this;
}

Movie::Movie(int width_px, int height_px, double frame_rate, std::uint32_t background_rgb)
    : width_(width_px), height_(height_px), frame_rate_(frame_rate), background_(background_rgb) {
  // FileAttributes with no flags, then the background colour.
  Tag(69, {0, 0, 0, 0});
  Tag(9, {static_cast<std::uint8_t>(background_ >> 16), static_cast<std::uint8_t>(background_ >> 8),
          static_cast<std::uint8_t>(background_)});
}

// The header packs the code above a 6-bit length, where 0x3F means that a 32-bit length follows.
// Tag 9 with 3 bytes gives 9 * 64 + 3 = 0x243. Codes 2 and 32, the shapes, take the long form at
// any size.
void Movie::Tag(std::uint16_t code, const std::vector<std::uint8_t>& body) {
  if (body.size() < 0x3F && code != 2 && code != 32) {
    U16(tags_, static_cast<unsigned>((code << 6) | body.size()));
  } else {
    U16(tags_, static_cast<unsigned>((code << 6) | 0x3F));
    U32(tags_, static_cast<std::uint32_t>(body.size()));
  }
  tags_.insert(tags_.end(), body.begin(), body.end());
}

Movie& Movie::Frame(const Actions& actions) {
  std::vector<std::uint8_t> body = actions.Bytes();
  body.push_back(0);  // ActionEndFlag
  Tag(12, body);
  Tag(1, {});
  ++frames_;
  return *this;
}

Movie& Movie::EmptyFrame() {
  Tag(1, {});
  ++frames_;
  return *this;
}

Movie& Movie::Rectangle(int x_px, int y_px, int w_px, int h_px, std::uint32_t argb) {
  const int x = x_px * 20, y = y_px * 20, w = w_px * 20, h = h_px * 20;
  // The id ties the shape to its placement below. Depths count up too, so a later rectangle lies
  // over an earlier one.
  const std::uint16_t id = next_id_++;
  std::vector<std::uint8_t> body;
  U16(body, id);
  auto bounds = Rect(x, x + w, y, y + h);
  body.insert(body.end(), bounds.begin(), bounds.end());
  // One solid RGBA fill, no line styles.
  U8(body, 1);
  U8(body, 0x00);
  // The file wants red, green, blue, alpha, so the top byte of argb goes last.
  U8(body, (argb >> 16) & 0xFF);
  U8(body, (argb >> 8) & 0xFF);
  U8(body, argb & 0xFF);
  U8(body, (argb >> 24) & 0xFF);
  U8(body, 0);
  Bits b;
  b.Put(1, 4);  // fill index bits
  b.Put(0, 4);  // line index bits
  // Style change: move to (x, y), fill style 1.
  const int mb = std::max(SignedBits(x), SignedBits(y));
  b.Put(0, 1);
  b.Put(0b00101, 5);  // new styles 0, line 0, fill1 1, fill0 0, move 1
  b.Put(static_cast<std::uint32_t>(mb), 5);
  b.PutSigned(x, mb);
  b.PutSigned(y, mb);
  b.Put(1, 1);
  // Four straight edges: right, down, left, up.
  const int eb = std::max({SignedBits(w), SignedBits(-w), SignedBits(h), SignedBits(-h), 2});
  auto edge = [&](bool vertical, int delta) {
    b.Put(1, 1);  // edge record
    b.Put(1, 1);  // straight
    // The width is stored less 2 in 4 bits, hence the minimum of 2 for eb and a maximum of 17,
    // enough for sides up to 3276 pixels.
    b.Put(static_cast<std::uint32_t>(eb - 2), 4);
    b.Put(0, 1);  // not a general line
    b.Put(vertical ? 1 : 0, 1);
    b.PutSigned(delta, eb);
  };
  edge(false, w);
  edge(true, h);
  edge(false, -w);
  edge(true, -h);
  b.Put(0, 6);  // end of shape
  body.insert(body.end(), b.Bytes().begin(), b.Bytes().end());
  Tag(32, body);  // DefineShape3
  std::vector<std::uint8_t> place;
  U8(place, 0x02);  // has character
  U16(place, static_cast<unsigned>(next_depth_++));
  U16(place, id);
  Tag(26, place);  // PlaceObject2
  return *this;
}

std::vector<std::uint8_t> Movie::Bytes() const {
  std::vector<std::uint8_t> out = {'F', 'W', 'S', 8, 0, 0, 0, 0};
  auto r = Rect(0, width_ * 20, 0, height_ * 20);
  out.insert(out.end(), r.begin(), r.end());
  // The rate is 8.8 fixed point: 24 becomes 0x1800, 12.5 becomes 0x0C80.
  const unsigned rate = static_cast<unsigned>(std::lround(frame_rate_ * 256));
  U16(out, rate);
  U16(out, static_cast<unsigned>(frames_));
  out.insert(out.end(), tags_.begin(), tags_.end());
  U16(out, 0);  // End
  // The length covers the header and the End tag, so it is known only now; it goes into bytes 4 to
  // 7, low byte first.
  const auto size = static_cast<std::uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return out;
}

}  // namespace gk::swf
