// `gkswf dump` on movies as other compilers write them: every tag named, the scripts of
// sprites, init actions, buttons and placed clips listed, and damaged movies reported by the
// offset of the fault.

#include <gtest/gtest.h>

#include "swf/compiler.h"
#include "swf/disassembler.h"
#include "swf/errors.h"
#include "swf/swf_writer.h"

namespace gk::swf::testing {
namespace {

const Tag kEnd{tag::End, {}};

// A 20 by 20 twip FWS movie of these tags; its first tag starts at offset 16 (0x10).
Bytes MovieOf(const std::vector<Tag>& tags, int version = 8, bool compressed = false) {
  return WriteSwf({compressed, version, Rect{0, 20, 0, 20}, 12, 1}, tags);
}

Bytes WithLength(Bytes movie, std::uint32_t length) {
  SetU32(movie, 4, length);
  return movie;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes U16(unsigned v) {
  Bytes b;
  PutU16(b, v);
  return b;
}

Bytes U32(std::uint32_t v) {
  Bytes b;
  PutU32(b, v);
  return b;
}

Bytes RectOf(const Rect& r) {
  Bytes b;
  WriteRect(b, r);
  return b;
}

Bytes Trace(const std::string& text) { return CompileFrameScript("trace(\"" + text + "\");", "t.as"); }

// A tag as it is stored inside a sprite: short header, then the body.
Bytes Stored(const Tag& t) { return Join({U16(t.code << 6 | static_cast<unsigned>(t.body.size())), t.body}); }

Tag Sprite(unsigned id, unsigned frames, const std::vector<Tag>& tags) {
  Tag t{tag::DefineSprite, Join({U16(id), U16(frames)})};
  for (const Tag& inner : tags) t.body = Join({t.body, Stored(inner)});
  return t;
}

TEST(MovieDump, NamesEveryTag) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "End"},
      {4, "PlaceObject"},
      {7, "DefineButton"},
      {10, "DefineFont"},
      {11, "DefineText"},
      {14, "DefineSound"},
      {15, "StartSound"},
      {18, "SoundStreamHead"},
      {19, "SoundStreamBlock"},
      {21, "DefineBitsJPEG2"},
      {26, "PlaceObject2"},
      {28, "RemoveObject2"},
      {33, "DefineText2"},
      {34, "DefineButton2"},
      {37, "DefineEditText"},
      {39, "DefineSprite"},
      {41, "ProductInfo"},
      {43, "FrameLabel"},
      {45, "SoundStreamHead2"},
      {48, "DefineFont2"},
      {56, "ExportAssets"},
      {57, "ImportAssets"},
      {59, "DoInitAction"},
      {60, "DefineVideoStream"},
      {61, "VideoFrame"},
      {62, "DefineFontInfo2"},
      {64, "EnableDebugger2"},
      {65, "ScriptLimits"},
      {66, "SetTabIndex"},
      {69, "FileAttributes"},
      {70, "PlaceObject3"},
      {71, "ImportAssets2"},
      {72, "DoABCDefine"},
      {75, "DefineFont3"},
      {76, "SymbolClass"},
      {77, "Metadata"},
      {78, "DefineScalingGrid"},
      {82, "DoABC"},
      {83, "DefineShape4"},
      {86, "DefineSceneAndFrameLabelData"},
      {87, "DefineBinaryData"},
      {91, "DefineFont4"},
      {93, "EnableTelemetry"},
      {27, "Tag27"},
      {94, "Tag94"},
      {1023, "Tag1023"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(tag::Name(code), name) << code;
  std::string dump = DumpSwf(MovieOf({Tag{65, {0, 1, 15, 0}}, Tag{1023, {}}, kEnd}));
  EXPECT_NE(dump.find("\nScriptLimits (65) length 4\nTag1023 (1023) length 0\nEnd (0) length 0\n"), std::string::npos)
      << dump;
}

// Each case: a movie's tags and lines its dump must hold, in this order.
struct ScriptCase {
  const char* what;
  int version;
  std::vector<Tag> tags;
  std::vector<std::string> lines;
};

TEST(MovieDump, ListsTheScriptsOfEveryKind) {
  const Bytes a = Trace("a"), b = Trace("b");
  const std::string len = std::to_string(a.size());
  const ScriptCase cases[] = {
      {"sprite frame actions",
       8,
       {Sprite(5, 2, {Tag{tag::ShowFrame, {}}, Tag{tag::DoAction, a}, Tag{tag::ShowFrame, {}}, kEnd}),
        Tag{tag::DoAction, b}},
       {"DefineSprite (39) length " + std::to_string(4 + 2 + 2 + a.size() + 2 + 2) + " id 5 frames 2",
        "  ShowFrame (1) length 0", "  DoAction (12) length " + len + " sprite 5 frame 2", "    0007  Push \"a\"",
        "  End (0) length 0", "DoAction (12) length " + len + " frame 1", "  0007  Push \"b\""}},
      {"init actions",
       8,
       {Tag{tag::DoInitAction, Join({U16(7), a})}},
       {"DoInitAction (59) length " + std::to_string(a.size() + 2) + " sprite 7", "  0007  Push \"a\""}},
      {"button condition actions",
       8,
       {Tag{tag::DefineButton2, Join({U16(3),
                                      {1},
                                      U16(3),
                                      {0},
                                      U16(4 + static_cast<unsigned>(a.size())),
                                      U16(0x0008),
                                      a,
                                      U16(0),
                                      U16(13 << 9 | 0x0004),
                                      b})}},
       {"DefineButton2 (34) length " + std::to_string(6 + 8 + a.size() + b.size()) + " id 3 track as menu",
        "  on(release) conditions 0x0008", "    0007  Push \"a\"", "  on(press, keyPress 13) conditions 0x1a04",
        "    0007  Push \"b\""}},
      {"button actions",
       8,
       {Tag{tag::DefineButton, Join({U16(4), {0x01}, U16(9), U16(1), {0x00}, {0}, a})}},
       {"DefineButton (7) length " + std::to_string(9 + a.size()) + " id 4", "  on(release)", "    0007  Push \"a\""}},
      {"clip events, 32-bit flags",
       6,
       {Tag{tag::PlaceObject2, Join({{0x82},
                                     U16(1),
                                     U16(5),
                                     U16(0),
                                     U32(0x20003),
                                     U32(0x3),
                                     U32(static_cast<std::uint32_t>(a.size())),
                                     a,
                                     U32(0x20000),
                                     U32(static_cast<std::uint32_t>(b.size() + 1)),
                                     {13},
                                     b,
                                     U32(0)})}},
       {"PlaceObject2 (26) length " + std::to_string(5 + 2 + 4 + 8 + a.size() + 9 + b.size() + 4) +
            " depth 1 character 5 clip events 0x00020003",
        "  onClipEvent(load, enterFrame)", "    0007  Push \"a\"", "  onClipEvent(keyPress) key 13",
        "    0007  Push \"b\""}},
      {"clip events, 16-bit flags",
       5,
       {Tag{tag::PlaceObject2, Join({{0x82},
                                     U16(1),
                                     U16(5),
                                     U16(0),
                                     U16(0x0800),
                                     U16(0x0800),
                                     U32(static_cast<std::uint32_t>(a.size())),
                                     a,
                                     U16(0)})}},
       {"depth 1 character 5 clip events 0x0800", "  onClipEvent(release)", "    0007  Push \"a\""}},
      {"placement with filters and a name",
       8,
       {Tag{tag::PlaceObject3, Join({{0xA2, 0x03},
                                     U16(2),
                                     U16(6),
                                     {'m', 'c', 0},
                                     {1, 1},
                                     Bytes(9),
                                     {1},
                                     U16(0),
                                     U32(0x2),
                                     U32(0x2),
                                     U32(static_cast<std::uint32_t>(a.size())),
                                     a,
                                     U32(0)})}},
       {"PlaceObject3 (70) length " + std::to_string(2 + 2 + 2 + 3 + 11 + 1 + 2 + 4 + 8 + a.size() + 4) +
            " depth 2 character 6 name \"mc\" clip events 0x00000002",
        "  onClipEvent(enterFrame)", "    0007  Push \"a\""}},
      {"AS3 and symbols",
       9,
       {Tag{tag::DoAbc, Join({U32(1), {'f', '1', 0}, {1, 2, 3}})},
        Tag{tag::SymbolClass, Join({U16(1), U16(0), {'M', 0}})}, Tag{tag::FrameLabel, {'s', 0}}},
       {"DoABC (82) length 10 name \"f1\" flags 0x00000001 (lazy initialize) bytecode 3 bytes",
        "SymbolClass (76) length 6 1 symbol: 0 \"M\"", "FrameLabel (43) length 2 \"s\""}},
      {"text fields",
       8,
       {Tag{tag::DefineEditText, Join({U16(3),
                                       RectOf({0, 2000, 0, 400}),
                                       {0xE5, 0x28},
                                       U16(1),
                                       U16(240),
                                       {0x11, 0x22, 0x33, 0xFF},
                                       {2},
                                       U16(0),
                                       U16(0),
                                       U16(0),
                                       U16(0),
                                       {'v', 0},
                                       {'h', 'i', 0}})},
        Tag{tag::DefineEditText, Join({U16(4), RectOf({0, 20, 0, 20}), {0x12, 0x00}, U16(8), {0}})}},
       {"DefineEditText (37) length 33 id 3 bounds 0 0 2000 400 twips font 1 height 240 twips colour #112233FF align "
        "center variable \"v\" text \"hi\" (word wrap, multiline, border)",
        "DefineEditText (37) length 11 id 4 bounds 0 0 20 20 twips max length 8 variable \"\" (password)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Tag> tags = c.tags;
    tags.push_back(kEnd);
    std::string dump = DumpSwf(MovieOf(tags, c.version));
    size_t at = 0;
    for (const std::string& line : c.lines) {
      size_t found = dump.find(line + "\n", at);
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << dump;
      at = found + line.size();
    }
  }
}

// Each case: a damaged movie, where the fault is, and what the message says of it.
struct DamageCase {
  Bytes movie;
  size_t offset;
  std::string message;
};

TEST(MovieDump, DamagedMoviesNameTheOffsetOfTheFault) {
  const Bytes good = MovieOf({kEnd});
  Bytes cutCompressed = MovieOf({Tag{777, Bytes(300)}, kEnd}, 8, true);
  cutCompressed.resize(10);  // the zlib header only
  const Bytes tagPastEnd = MovieOf({Tag{tag::DoAction, Bytes(70)}, kEnd});
  Bytes tagCut = WithLength(MovieOf({}), 17);
  tagCut.push_back(0x40);
  Tag spriteRunsOver = Sprite(5, 1, {Tag{tag::DoAction, Bytes(10)}});
  spriteRunsOver.body.resize(4 + 2 + 2);
  // A 65000-character constant pushed 300 times: the 259th push copies past 16 MiB.
  Bytes pool = Join({{0x88}, U16(2 + 65001), U16(1), Bytes(65000, 'x'), {0}});
  Bytes pushes = Join({{0x96}, U16(2 * 300)});
  for (int i = 0; i < 300; ++i) pushes = Join({pushes, {8, 0}});
  const size_t pushesAt = 16 + 6 + pool.size() + 3;
  const DamageCase cases[] = {
      {{'F', 'W', 'S', 8, 9}, 5, "file of 5 bytes is too short for an SWF header"},
      {{'Z', 'W', 'S', 13, 30, 0, 0, 0, 0, 0, 0, 0},
       0,
       "LZMA-compressed (ZWS) movies are not supported; save the movie as FWS or CWS"},
      {WithLength(good, 12), 12, "movie header is cut short"},
      {WithLength(good, 40), 18, "file of 18 bytes is shorter than the 40 its header declares"},
      {WithLength(good, 0xFFFFFFFF), 4, "file length 4294967295 is over the limit of 16777216 bytes"},
      {{'C', 'W', 'S', 8, 40, 0, 0, 0, 1, 2, 3, 4, 5},
       8,
       "compressed body is damaged (incorrect header check) after 0 bytes"},
      {cutCompressed, 8, "compressed body ends after 0 of the 316 bytes the header declares"},
      {tagCut, 16, "tag header at 0x10 is cut short"},
      {WithLength(Bytes(tagPastEnd.begin(), tagPastEnd.begin() + 76), 76), 16,
       "DoAction tag (code 12) at 0x10 runs past the end of the movie (declares 70 bytes, 54 remain)"},
      {MovieOf({spriteRunsOver, kEnd}), 0x16,
       "DefineSprite tag (code 39) at 0x10: DoAction tag (code 12) at 0x16 runs past its DefineSprite (declares 10 "
       "bytes, 2 remain)"},
      {MovieOf({Tag{tag::DoAction, {0x96, 5, 0, 0}}, kEnd}), 18,
       "DoAction tag (code 12) at 0x10: action at 0 runs past the block (declares 5 bytes, 1 remain)"},
      {MovieOf({Sprite(5, 1, {Tag{tag::DoAction, {0x96, 1, 0, 42}}}), kEnd}), 0x1B,
       "DefineSprite tag (code 39) at 0x10: DoAction tag (code 12) at 0x16: unknown push value type 42"},
      {MovieOf({Tag{tag::DoAction, Join({pool, pushes})}, kEnd}), pushesAt + 2 * 258,
       "DoAction tag (code 12) at 0x10: pushes of pooled constants copy more than 16 MiB of text"},
      {MovieOf({Tag{tag::SetBackgroundColor, {0xFF}}, kEnd}), 19,
       "SetBackgroundColor tag (code 9) at 0x10: unexpected end of data"},
      {MovieOf({Tag{tag::DefineButton2, Join({U16(3), {0}, U16(3), {0}, U16(50), U16(8), {0}})}, kEnd}), 24,
       "DefineButton2 tag (code 34) at 0x10: button condition action of 50 bytes does not fit its tag"},
      {MovieOf({Tag{tag::PlaceObject2, Join({{0x80}, U16(1), U16(0), U32(1), U32(1), U32(100)})}, kEnd}), 31,
       "PlaceObject2 tag (code 26) at 0x10: clip-event actions run past their tag (declare 100 bytes, 0 remain)"},
  };
  for (const auto& [movie, offset, message] : cases) {
    SCOPED_TRACE(message);
    try {
      DumpSwf(movie);
      ADD_FAILURE() << "dumped without error";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.what(), message);
      EXPECT_EQ(e.offset(), offset);
    }
  }
}

}  // namespace
}  // namespace gk::swf::testing
