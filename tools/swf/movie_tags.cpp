#include <cmath>
#include <numbers>

#include "bit_stream.h"
#include "movie.h"
#include "swf_writer.h"

namespace gk::swf {

namespace {

struct Point {
  std::int32_t x, y;
};

// Edges of one closed outline: straight edges, or quadratic curves when a control point is given.
struct Edge {
  bool curved;
  Point control;
  Point anchor;
};

std::vector<Edge> RectOutline(const Shape& s) {
  return {{false, {}, {s.x + s.w, s.y}},
          {false, {}, {s.x + s.w, s.y + s.h}},
          {false, {}, {s.x, s.y + s.h}},
          {false, {}, {s.x, s.y}}};
}

// Eight quadratic curves approximate a circle within a fraction of a pixel for skin-sized
// radii. Angles grow clockwise on screen (y points down), so the inside is on the right.
std::vector<Edge> CircleOutline(const Shape& s) {
  const double pi = std::numbers::pi;
  const double controlRadius = s.w / std::cos(pi / 8);
  auto at = [&](double radius, double angle) {
    return Point{s.x + static_cast<std::int32_t>(std::lround(radius * std::cos(angle))),
                 s.y + static_cast<std::int32_t>(std::lround(radius * std::sin(angle)))};
  };
  std::vector<Edge> edges;
  for (int k = 0; k < 8; ++k) {
    double a = (k + 1) * pi / 4;
    edges.push_back({true, at(controlRadius, a - pi / 8), k == 7 ? at(s.w, 0) : at(s.w, a)});
  }
  return edges;
}

Point OutlineStart(const Shape& s) { return s.kind == Shape::Kind::Rect ? Point{s.x, s.y} : Point{s.x + s.w, s.y}; }

Rect Bounds(const Shape& s) {
  if (s.kind == Shape::Kind::Rect) return {s.x, s.x + s.w, s.y, s.y + s.h};
  return {s.x - s.w, s.x + s.w, s.y - s.w, s.y + s.w};
}

// DefineShape: one solid fill (fill style 1 on the right of each edge), no line styles.
Bytes DefineShapeBody(std::uint16_t id, const Shape& s) {
  Bytes out;
  PutU16(out, id);
  WriteRect(out, Bounds(s));
  PutU8(out, 1);     // fill styles
  PutU8(out, 0x00);  // solid
  PutU8(out, (s.rgb >> 16) & 0xFF);
  PutU8(out, (s.rgb >> 8) & 0xFF);
  PutU8(out, s.rgb & 0xFF);
  PutU8(out, 0);  // line styles
  BitWriter w(out);
  w.Put(1, 4);  // fill index bits
  w.Put(0, 4);  // line index bits
  // Style change: move to the start and select fill style 1.
  Point start = OutlineStart(s);
  w.Put(0b000101, 6);
  int moveBits = SignedBits({start.x, start.y});
  w.Put(static_cast<std::uint32_t>(moveBits), 5);
  w.PutSigned(start.x, moveBits);
  w.PutSigned(start.y, moveBits);
  w.Put(1, 1);
  Point pen = start;
  auto edges = s.kind == Shape::Kind::Rect ? RectOutline(s) : CircleOutline(s);
  for (const Edge& e : edges) {
    if (!e.curved) {
      std::int32_t dx = e.anchor.x - pen.x, dy = e.anchor.y - pen.y;
      int bits = std::max(2, SignedBits({dx, dy}));
      w.Put(0b11, 2);  // edge, straight
      w.Put(static_cast<std::uint32_t>(bits - 2), 4);
      w.Put(1, 1);  // general line: both deltas
      w.PutSigned(dx, bits);
      w.PutSigned(dy, bits);
    } else {
      std::int32_t cx = e.control.x - pen.x, cy = e.control.y - pen.y;
      std::int32_t ax = e.anchor.x - e.control.x, ay = e.anchor.y - e.control.y;
      int bits = std::max(2, SignedBits({cx, cy, ax, ay}));
      w.Put(0b10, 2);  // edge, curved
      w.Put(static_cast<std::uint32_t>(bits - 2), 4);
      for (std::int32_t v : {cx, cy, ax, ay}) w.PutSigned(v, bits);
    }
    pen = e.anchor;
  }
  w.Put(0, 6);  // end of shape
  w.Flush();
  return out;
}

Bytes PlaceBody(std::uint16_t depth, std::uint16_t id) {
  Bytes out;
  PutU8(out, 0x02);  // has character; no matrix: drawn where its outline says
  PutU16(out, depth);
  PutU16(out, id);
  return out;
}

}  // namespace

std::vector<Tag> BuildMovieTags(const MovieDescription& movie, const std::vector<Bytes>& frameScripts) {
  std::vector<Tag> tags;
  if (movie.fileAttributes) {
    Tag t{tag::FileAttributes, {}};
    PutU32(t.body, *movie.fileAttributes);
    tags.push_back(std::move(t));
  }
  Tag bg{tag::SetBackgroundColor, {}};
  PutU8(bg.body, (movie.background >> 16) & 0xFF);
  PutU8(bg.body, (movie.background >> 8) & 0xFF);
  PutU8(bg.body, movie.background & 0xFF);
  tags.push_back(std::move(bg));
  for (size_t i = 0; i < movie.shapes.size(); ++i) {
    auto id = static_cast<std::uint16_t>(i + 1);
    tags.push_back({tag::DefineShape, DefineShapeBody(id, movie.shapes[i])});
    tags.push_back({tag::PlaceObject2, PlaceBody(id, id)});
  }
  for (const Bytes& script : frameScripts) {
    if (!script.empty()) tags.push_back({tag::DoAction, script});
    tags.push_back({tag::ShowFrame, {}});
  }
  tags.push_back({tag::End, {}});
  return tags;
}

}  // namespace gk::swf
