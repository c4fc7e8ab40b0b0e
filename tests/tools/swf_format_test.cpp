// The SWF container and the movie parts the tool chain writes: round trips through the
// reader, movie directives, shapes, and the C++ embedding of files.

#include <gtest/gtest.h>

#include <algorithm>

#include "compile_and_run.h"
#include "swf/bit_stream.h"
#include "swf/errors.h"
#include "swf/embed.h"
#include "swf/swf_writer.h"

namespace gk::test {
using namespace swf;  // the tool chain under test
namespace {

Tag TagOfSize(std::uint16_t code, size_t size) {
  Tag t{code, Bytes(size)};
  for (size_t i = 0; i < size; ++i) t.body[i] = static_cast<std::uint8_t>(i * 7 + code);
  return t;
}

TEST(SwfFormat, WrittenMoviesReadBackUnchanged) {
  // Tag bodies around the 63-byte switch from short to long tag headers.
  const std::vector<Tag> tags = {TagOfSize(tag::SetBackgroundColor, 3), TagOfSize(tag::DoAction, 62),
                                 TagOfSize(tag::DoAction, 63),          TagOfSize(777, 5000),
                                 TagOfSize(tag::ShowFrame, 0),          TagOfSize(tag::End, 0)};
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "CWS" : "FWS");
    SwfHeader header{compressed, 10, Rect{-40, 12345, 0, 678}, 24.5, 3};
    Bytes movie = WriteSwf(header, tags);
    EXPECT_EQ(movie[0], compressed ? 'C' : 'F');
    EXPECT_EQ(movie[3], 10);
    SwfFile read = ReadSwf(movie);
    EXPECT_EQ(read.header.compressed, compressed);
    EXPECT_EQ(read.header.version, 10);
    EXPECT_EQ(read.header.frame, header.frame);
    EXPECT_EQ(read.header.frameRate, 24.5);
    EXPECT_EQ(read.header.frameCount, 3);
    ASSERT_EQ(read.tags.size(), tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
      EXPECT_EQ(read.tags[i].code, tags[i].code);
      EXPECT_EQ(read.tags[i].body, tags[i].body);
    }
    if (compressed) {
      EXPECT_LT(movie.size(), 5000u) << "the body is deflated";
    }
    std::uint32_t length = movie[4] | movie[5] << 8 | movie[6] << 16 | static_cast<std::uint32_t>(movie[7]) << 24;
    EXPECT_EQ(length, compressed ? WriteSwf({false, 10, header.frame, 24.5, 3}, tags).size() : movie.size())
        << "the header holds the uncompressed length";
  }
}

TEST(SwfFormat, ReaderRejectsWhatIsNotAMovie) {
  Bytes good = WriteSwf({false, 8, Rect{0, 20, 0, 20}, 12, 1}, {TagOfSize(tag::End, 0)});
  Bytes truncated(good.begin(), good.end() - 1);
  Bytes badZlib = {'C', 'W', 'S', 8, 40, 0, 0, 0, 1, 2, 3, 4, 5};
  Bytes wrongSignature = good;
  wrongSignature[0] = 'X';
  Bytes tagPastEnd = WriteSwf({false, 8, Rect{0, 20, 0, 20}, 12, 1}, {});
  tagPastEnd.insert(tagPastEnd.end(), {0x3F, 0x03, 0xFF, 0, 0, 0});  // long DoAction of 255 bytes, none there
  tagPastEnd[4] = static_cast<std::uint8_t>(tagPastEnd.size());
  const std::pair<const char*, Bytes> cases[] = {{"empty", {}},
                                                 {"truncated", truncated},
                                                 {"bad zlib", badZlib},
                                                 {"signature", wrongSignature},
                                                 {"tag past end", tagPastEnd}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(ReadSwf(bytes), FormatError);
  }
}

// Movies assembled from frame scripts: one ShowFrame per script, a DoAction only where the
// script has actions, the shapes on frame 1, and the frame count in the header.
TEST(SwfFormat, MoviesHaveOneFramePerScript) {
  MovieDescription movie;
  movie.shapes.push_back({Shape::Kind::Rect, 0, 0, 20, 20, 0xFF0000});
  using T = std::vector<std::uint16_t>;
  const std::pair<std::vector<std::string>, T> cases[] = {
      {{}, T{tag::SetBackgroundColor, tag::DefineShape, tag::PlaceObject2, tag::ShowFrame, tag::End}},
      {{"trace(1);", "", "stop();"},
       T{tag::SetBackgroundColor, tag::DefineShape, tag::PlaceObject2, tag::DoAction, tag::ShowFrame, tag::ShowFrame,
         tag::DoAction, tag::ShowFrame, tag::End}},
  };
  for (const auto& [scripts, tags] : cases) {
    std::vector<Bytes> frames;
    for (const auto& script : scripts) frames.push_back(CompileFrameScript(script, "t.as"));
    SwfFile swf = ReadSwf(WriteMovie(movie, frames));
    EXPECT_EQ(swf.header.frameCount, std::max<int>(1, static_cast<int>(scripts.size())));
    T codes;
    for (const Tag& t : swf.tags) codes.push_back(t.code);
    EXPECT_EQ(codes, tags);
  }
}

struct DirectiveCase {
  const char* source;
  int version;
  Rect frame;
  double fps;
  Bytes background;
  bool compressed;
  std::vector<std::uint16_t> tags;
};

TEST(SwfFormat, DirectivesDescribeTheMovie) {
  using T = std::vector<std::uint16_t>;
  const DirectiveCase cases[] = {
      {"",
       8,
       {0, 11000, 0, 8000},
       12,
       {0xFF, 0xFF, 0xFF},
       false,
       T{tag::FileAttributes, tag::SetBackgroundColor, tag::ShowFrame, tag::End}},
      {"//#swf version=6 width=1 height=2.5 fps=30 background=#102030\r\ntrace(1);\r\n",
       6,
       {0, 20, 0, 50},
       30,
       {0x10, 0x20, 0x30},
       false,
       T{tag::SetBackgroundColor, tag::DoAction, tag::ShowFrame, tag::End}},
      {"  //#swf compress=true attributes=none\nx = 1;",
       8,
       {0, 11000, 0, 8000},
       12,
       {0xFF, 0xFF, 0xFF},
       true,
       T{tag::SetBackgroundColor, tag::DoAction, tag::ShowFrame, tag::End}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    SwfFile swf = ReadSwf(CompileMovie(c.source, "t.as"));
    EXPECT_EQ(swf.header.version, c.version);
    EXPECT_EQ(swf.header.frame, c.frame);
    EXPECT_EQ(swf.header.frameRate, c.fps);
    EXPECT_EQ(swf.header.frameCount, 1);
    EXPECT_EQ(swf.header.compressed, c.compressed);
    T codes;
    for (const Tag& t : swf.tags) {
      codes.push_back(t.code);
      if (t.code == tag::SetBackgroundColor) {
        EXPECT_EQ(t.body, c.background);
      }
      if (t.code == tag::FileAttributes) {
        EXPECT_EQ(t.body, (Bytes{0, 0, 0, 0}));
      }
    }
    EXPECT_EQ(codes, c.tags);
  }
}

// Walks a DefineShape's records: the outline's fill colour, edge kinds and end point.
struct Outline {
  Rect bounds;
  Bytes rgb;
  std::string edges;  // 's' straight, 'c' curved
  std::int32_t startX = 0, startY = 0, endX = 0, endY = 0;
};

Outline ReadOutline(const Bytes& body) {
  ByteReader in(body);
  Outline o;
  in.U16();  // id
  o.bounds = ReadRect(in);
  EXPECT_EQ(in.U8(), 1);  // one fill style
  EXPECT_EQ(in.U8(), 0);  // solid
  for (int i = 0; i < 3; ++i) o.rgb.push_back(in.U8());
  EXPECT_EQ(in.U8(), 0);  // no line styles
  BitReader bits(in);
  EXPECT_EQ(bits.Get(4), 1u);
  EXPECT_EQ(bits.Get(4), 0u);
  EXPECT_EQ(bits.Get(6), 0b000101u) << "move to, fill style 1";
  int moveBits = static_cast<int>(bits.Get(5));
  o.startX = o.endX = bits.GetSigned(moveBits);
  o.startY = o.endY = bits.GetSigned(moveBits);
  EXPECT_EQ(bits.Get(1), 1u);
  for (;;) {
    if (bits.Get(1) == 0) {
      EXPECT_EQ(bits.Get(5), 0u) << "end of shape";
      break;
    }
    bool straight = bits.Get(1) == 1;
    int n = static_cast<int>(bits.Get(4)) + 2;
    if (straight) {
      EXPECT_EQ(bits.Get(1), 1u);
      o.endX += bits.GetSigned(n);
      o.endY += bits.GetSigned(n);
    } else {
      for (int i = 0; i < 2; ++i) {
        o.endX += bits.GetSigned(n);
        o.endY += bits.GetSigned(n);
      }
    }
    o.edges += straight ? 's' : 'c';
  }
  EXPECT_TRUE(in.atEnd());
  return o;
}

TEST(SwfFormat, ShapesAreClosedSolidOutlinesPlacedInOrder) {
  SwfFile swf = ReadSwf(CompileMovie("//#rect 10 20 30 40 #FF8000\n//#circle 50 60 5 #0000FF\n", "t.as"));
  std::vector<Outline> outlines;
  std::vector<Bytes> placements;
  for (const Tag& t : swf.tags) {
    if (t.code == tag::DefineShape) outlines.push_back(ReadOutline(t.body));
    if (t.code == tag::PlaceObject2) placements.push_back(t.body);
  }
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].bounds, (Rect{200, 800, 400, 1200}));
  EXPECT_EQ(outlines[0].rgb, (Bytes{0xFF, 0x80, 0x00}));
  EXPECT_EQ(outlines[0].edges, "ssss");
  EXPECT_EQ(outlines[1].bounds, (Rect{900, 1100, 1100, 1300}));
  EXPECT_EQ(outlines[1].rgb, (Bytes{0x00, 0x00, 0xFF}));
  EXPECT_EQ(outlines[1].edges, "cccccccc");
  for (const auto& o : outlines) {
    EXPECT_EQ(o.endX, o.startX);
    EXPECT_EQ(o.endY, o.startY);
  }
  EXPECT_EQ(placements, (std::vector<Bytes>{{0x02, 1, 0, 1, 0}, {0x02, 2, 0, 2, 0}}));
}

TEST(SwfFormat, EmbeddingWritesTheBytesAndTheirCount) {
  std::string cpp = EmbedAsCpp(Bytes{0x00, 0xFF, 0x10}, "a::b::kData", "data.bin");
  EXPECT_NE(cpp.find("namespace a::b {"), std::string::npos);
  EXPECT_NE(cpp.find("const std::uint8_t kData[] = {\n    0x00, 0xff, 0x10,\n};"), std::string::npos);
  EXPECT_NE(cpp.find("const std::size_t kDataSize = 3;"), std::string::npos);
  EXPECT_NE(EmbedAsCpp({}, "kEmpty", "e").find("kEmptySize = 0;"), std::string::npos);
}

}  // namespace
}  // namespace gk::test
