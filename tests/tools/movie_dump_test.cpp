// `gkswf dump` on movies as other compilers write them: every tag named, the scripts of
// sprites, init actions, buttons and placed clips listed, and damaged movies reported by the
// offset of the fault.

#include <gtest/gtest.h>
#include <lzma.h>

#include <sstream>

#include "swf/avm1_opcodes.h"
#include "swf/compiler.h"
#include "swf/disassembler.h"
#include "swf/errors.h"
#include "swf/swf_writer.h"

namespace gk::test {
using namespace swf;  // the tool chain under test
namespace {

// Tag lists in this file add the closing tag themselves, so that some damaged movies can do
// without it.
const Tag kEnd{tag::End, {}};

// A 20 by 20 twip FWS movie of these tags; its first tag starts at offset 16 (0x10).
Bytes MovieOf(const std::vector<Tag>& tags, int version = 8, bool compressed = false) {
  // The first offset follows from the header: 8 bytes of signature, version and length, then a
  // rectangle of 5 + 4 * 6 = 29 bits rounded up to 4 bytes, then 2 bytes each for frame rate and
  // frame count. Another stage size could move every offset the tests expect. The frame count
  // stays 1 however many ShowFrame tags are passed.
  return WriteSwf({compressed, version, Rect{0, 20, 0, 20}, 12, 1}, tags);
}

// Changes only the length that the header declares, at offset 4, and leaves the real size alone.
// The movie is taken by value, so the caller's copy stays intact.
Bytes WithLength(Bytes movie, std::uint32_t length) {
  SetU32(movie, 4, length);
  return movie;
}

// Each part may be a braced list of bytes or the result of a helper below, so a tag body can be
// written field by field in file order.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Returns the field as a buffer of its own, so that it can stand as a part in Join; U32 and RectOf
// do the same.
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

// The length depends on the values, as each coordinate takes the bits the largest one needs. {0,
// 2000, 0, 400} needs 12 bits each with the sign, 5 + 48 = 53 bits in all, which is 7 bytes; the
// small stage rectangle takes 4.
Bytes RectOf(const Rect& r) {
  Bytes b;
  WriteRect(b, r);
  return b;
}

// The movie LZMA-compressed as a ZWS movie: the header's length stays that of the movie
// uncompressed, then come the LZMA stream's size, its five property bytes and the stream.
Bytes Zws(const Bytes& fws) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&z, &options) != LZMA_OK) throw std::runtime_error("no LZMA encoder");
  // Twice the input plus 64 bytes leaves room for the encoder's own header and for tiny movies,
  // which may grow when compressed.
  Bytes out(fws.size() * 2 + 64);
  // The first 8 bytes, signature, version and length, stay uncompressed in the file, so only what
  // follows them goes into the encoder.
  z.next_in = fws.data() + 8;
  z.avail_in = fws.size() - 8;
  z.next_out = out.data();
  z.avail_out = out.size();
  // With LZMA_FINISH the call is repeated until it returns something other than LZMA_OK, which is
  // LZMA_STREAM_END once the whole stream is written.
  while (lzma_code(&z, LZMA_FINISH) == LZMA_OK) {
  }
  // avail_out is the room left over, so this keeps just the bytes produced. It has to come before
  // the slices below, which use the end of the buffer.
  out.resize(out.size() - z.avail_out);
  lzma_end(&z);
  // .lzma: properties (5 bytes), size (8 bytes), stream.
  Bytes stream(out.begin() + 13, out.end());
  // Version and length are copied from the uncompressed movie. The stream size counts neither
  // itself nor the property bytes, so the compressed data starts at 8 + 4 + 5 = 17.
  return Join({{'Z', 'W', 'S', fws[3], fws[4], fws[5], fws[6], fws[7]},
               U32(static_cast<std::uint32_t>(stream.size())),
               Bytes(out.begin(), out.begin() + 5),
               stream});
}

// For "a" the block starts with a constant pool of 3 + 2 + 2 = 7 bytes, which is why the listings
// below expect the Push at 0007 and the Trace 5 bytes later at 000c. The text goes between quotes
// unescaped, so it must not hold a quote or a backslash.
Bytes Trace(const std::string& text) { return CompileFrameScript("trace(\"" + text + "\");", "t.as"); }

// A tag as it is stored inside a sprite: short header, then the body.
Bytes Stored(const Tag& t) { return Join({U16(t.code << 6 | static_cast<unsigned>(t.body.size())), t.body}); }

// The frame count is written as given and not checked against the ShowFrame tags inside. No End
// tag is added; a caller who wants one passes it.
Tag Sprite(unsigned id, unsigned frames, const std::vector<Tag>& tags) {
  Tag t{tag::DefineSprite, Join({U16(id), U16(frames)})};
  for (const Tag& inner : tags) t.body = Join({t.body, Stored(inner)});
  return t;
}

TEST(MovieDump, NamesEveryTag) {
  // The last three codes have no name and must come out as "Tag" and the number; 1023 is the
  // largest code that fits the ten bits of a tag header.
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
  // An unnamed tag must also pass through a whole dump. The line breaks at both ends of the
  // expected text make the three lines match in full and follow one another directly.
  std::string dump = DumpSwf(MovieOf({Tag{65, {0, 1, 15, 0}}, Tag{1023, {}}, kEnd}));
  EXPECT_NE(dump.find("\nScriptLimits (65) length 4\nTag1023 (1023) length 0\nEnd (0) length 0\n"), std::string::npos)
      << dump;
}

// Each case: a movie's tags and lines its dump must hold, in this order.
struct ScriptCase {
  const char* what;
  // Decides how clip events are laid out: their flags take 32 bits from version 6 on and 16 bits
  // before, so the same tag body would be read differently under another version.
  int version;
  // Without the closing End tag, which the test adds.
  std::vector<Tag> tags;
  // Each must match up to the end of a dump line but may start in the middle of one.
  std::vector<std::string> lines;
};

TEST(MovieDump, ListsTheScriptsOfEveryKind) {
  const Bytes a = Trace("a"), b = Trace("b");
  const std::string len = std::to_string(a.size());
  // Frames are counted per timeline: the sprite's script after one ShowFrame belongs to frame 2,
  // while the script after the sprite is still in frame 1 of the movie. In DefineButton2 the size
  // of an action record counts its own 4 bytes of size and conditions, and the last record has 0
  // there. Its key sits above nine condition bits, so 13 << 9 | 4 is 0x1a04. In the clip event for
  // a key press the key byte is part of the declared size, hence b.size() + 1.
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
    // The cases are const, so End is appended to a copy.
    std::vector<Tag> tags = c.tags;
    tags.push_back(kEnd);
    std::string dump = DumpSwf(MovieOf(tags, c.version));
    size_t at = 0;
    for (const std::string& line : c.lines) {
      // The added line break rejects a dump line that goes on after the expected text, such as a
      // longer length or an extra field.
      size_t found = dump.find(line + "\n", at);
      // Has to be fatal: the search position for the next line is computed from this result, and
      // npos would make it meaningless.
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << dump;
      // Moves on to just before the line break, so the next expected line can only be found
      // further down, even if the same text also stands earlier in the dump.
      at = found + line.size();
    }
  }
}

// Each case: a damaged movie, where the fault is, and what the message says of it.
struct DamageCase {
  Bytes movie;
  // Kept apart from the message because the exception carries it separately; the command line tool
  // puts it in front of the text when it reports.
  size_t offset;
  std::string message;
};

TEST(MovieDump, DamagedMoviesNameTheOffsetOfTheFault) {
  // 18 bytes: the 16 before the first tag and the End tag's 2.
  const Bytes good = MovieOf({kEnd});
  const Bytes zws = Zws(good);
  // The tag code has no meaning here; it only provides bulk. Uncompressed the movie has 16 + 6 +
  // 300 + 2 = 324 bytes, of which the 316 after the first 8 are compressed.
  Bytes cutCompressed = MovieOf({Tag{777, Bytes(300)}, kEnd}, 8, true);
  cutCompressed.resize(10);  // the zlib header only
  // A body of 70 bytes needs the long, 6-byte tag header and so starts at 22. Cut at 76 bytes, the
  // movie has 54 of them left, as the message says.
  const Bytes tagPastEnd = MovieOf({Tag{tag::DoAction, Bytes(70)}, kEnd});
  // The header declares one byte more than the 16 before the first tag, and the push_back supplies
  // it, so that a tag header of two bytes begins but cannot be read.
  Bytes tagCut = WithLength(MovieOf({}), 17);
  tagCut.push_back(0x40);
  Tag spriteRunsOver = Sprite(5, 1, {Tag{tag::DoAction, Bytes(10)}});
  // Keeps the sprite's id and frame count, the inner tag's header and 2 of its 10 bytes. The
  // sprite's own size is written to match, so only the inner tag is at fault, at 16 + 2 + 4 = 22,
  // or 0x16.
  spriteRunsOver.body.resize(4 + 2 + 2);
  // A 65000-character constant pushed 300 times: the 259th push copies past 16 MiB.
  Bytes pool = Join({{0x88}, U16(2 + 65001), U16(1), Bytes(65000, 'x'), {0}});
  // One Push action with 300 values of two bytes each, a type byte and the index of the constant,
  // so a small block asks for a great amount of text.
  Bytes pushes = Join({{0x96}, U16(2 * 300)});
  for (int i = 0; i < 300; ++i) pushes = Join({pushes, {8, 0}});
  // Offset of the first pushed value: the movie header, the long tag header, the pool and the 3
  // bytes that begin the Push action. 258 values copy 16770000 characters, still below 16777216,
  // so the fault is at value 258 counted from zero, 2 * 258 bytes further on.
  const size_t pushesAt = 16 + 6 + pool.size() + 3;
  // Offsets point at the field at fault, not at the start of its tag. In the last case the tag is
  // at 16 and its body at 18; flags, depth and the event fields take 13 bytes, so the size of 100
  // that cannot be met stands at 31. For compressed movies, a body that ends early is reported at
  // its place in the uncompressed movie, 8 + 7, whereas damaged data is reported at 8, where the
  // body begins.
  const DamageCase cases[] = {
      {{'F', 'W', 'S', 8, 9}, 5, "file of 5 bytes is too short for an SWF header"},
      {{'Z', 'W', 'S', 13, 30, 0, 0, 0, 0, 0, 0, 0}, 12, "file of 12 bytes is too short for a ZWS header"},
      {Join({Bytes(zws.begin(), zws.begin() + 17), Bytes(8, 0xFF)}), 8,
       "compressed body is damaged (corrupt LZMA data) after 0 bytes"},
      {Bytes(zws.begin(), zws.end() - 8), 8 + 7, "compressed body ends after 7 of the 10 bytes the header declares"},
      {{'X', 'W', 'S', 8, 20, 0, 0, 0}, 0, "not an FWS, CWS or ZWS movie (the signature is wrong)"},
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
      // The text without the offset, which is compared on the next line.
      EXPECT_EQ(e.what(), message);
      EXPECT_EQ(e.offset(), offset);
    }
  }
}

}  // namespace
}  // namespace gk::test

namespace gk::test {
using namespace swf;  // the tool chain under test
namespace {

// Each case: a valid movie of a kind other tools write, lines its dump must hold in this order,
// and what the dump says of it besides (bytes past its declared end).
struct ValidCase {
  const char* what;
  Bytes movie;
  // Pieces of text rather than whole lines: several may lie on the same dump line as long as they
  // come in this order.
  std::vector<std::string> lines;
  // Compared in full, so an empty string demands that the dump has nothing to remark.
  std::string notes;
};

// Codes below 0x80 are a single byte, and a payload given for one is dropped. Codes from 0x80 on
// carry a 16-bit length even when it is 0, as for Call.
Bytes Action(std::uint8_t code, const Bytes& payload = {}) {
  return code < 0x80 ? Bytes{code} : Join({{code}, U16(static_cast<unsigned>(payload.size())), payload});
}

TEST(MovieDump, ReadsTheMoviesOtherToolsWrite) {
  const Bytes a = Trace("a");
  // Every action that has no operands, in code order, then those that have.
  Bytes plain;
  // Starts at 1 because code 0 ends a block and would hide everything after it. Codes without a
  // name are left out, so the list follows the opcode table by itself.
  for (unsigned code = 1; code < 0x80; ++code)
    if (!op::Name(static_cast<std::uint8_t>(code)).empty()) plain.push_back(static_cast<std::uint8_t>(code));
  // The order matters, since some actions claim the bytes that follow them. With covers one byte,
  // the Stop after it; Try declares three blocks of one byte each, the Play, Stop and Play;
  // DefineFunction2 declares a one-byte body, the Return. Its parameter x is passed in register 1,
  // while y has register 0 and so stays a named variable.
  const Bytes withOperands = Join({
      Action(op::GotoFrame, U16(4)),
      Action(op::GetURL, {'u', 0, 't', 0}),
      Action(op::WaitForFrame, Join({U16(2), {1}})),
      Action(op::SetTarget, {'m', 'c', 0}),
      Action(op::GoToLabel, {'l', 0}),
      Action(op::WaitForFrame2, {3}),
      Action(op::GetURL2, {0xC2}),
      Action(op::GotoFrame2, Join({{0x03}, U16(2)})),
      Action(op::Call),
      Action(op::With, U16(1)),
      Action(op::Stop),
      Action(op::Try, Join({{0x07}, U16(1), U16(1), U16(1), {2}})),
      Action(op::Play),
      Action(op::Stop),
      Action(op::Play),
      Action(op::DefineFunction2, Join({{'f', 0}, U16(2), {4}, U16(0x29), {1, 'x', 0, 0, 'y', 0}, U16(1)})),
      Action(op::Return),
  });
  const std::string withLength = std::to_string(withOperands.size() + 1);
  const Bytes fws = MovieOf({Tag{tag::DoAction, a}, kEnd});
  // The same movie as fws but zlib-compressed, so both can be tested with extra bytes at the end.
  const Bytes cws = MovieOf({Tag{tag::DoAction, a}, kEnd}, 8, true);
  // The third case pushes constants 0 and 1, once with a one-byte and once with a two-byte index,
  // from a block without a pool of its own; the dump must mark them as unresolved and go on. Its
  // length of 10 is 3 + 5 for the Push, 1 for Trace and 1 for the end. The notes count only the
  // bytes added after the movie, also for compressed ones, where the file's size cannot simply be
  // compared with the declared length.
  const ValidCase
      cases[] =
          {
              {"an image placement without a class name, as the authoring tool writes it",
               MovieOf({Tag{tag::PlaceObject3, Join({{0x22, 0x10}, U16(1), U16(5), {'m', 0}})}}),
               {"PlaceObject3 (70) length 8 depth 1 image character 5 name \"m\""},
               ""},
              {"an image placement with a class name",
               MovieOf({Tag{tag::PlaceObject3, Join({{0x02, 0x18}, U16(1), {'C', 0}, U16(5)})}}),
               {"PlaceObject3 (70) length 8 depth 1 class \"C\" image character 5"},
               ""},
              {"a push from the pool of an earlier block",
               MovieOf({Tag{tag::DoAction, a}, Tag{tag::ShowFrame, {}},
                        Tag{tag::DoAction, Join({Action(op::Push, {8, 0, 9, 1, 0}), Action(op::Trace), {0}})}}),
               {"DoAction (12) length 10 frame 2", "  0000  Push unresolved constant 0 unresolved constant 1",
                "  0008  Trace"},
               ""},
              {"an LZMA-compressed movie",
               Zws(fws),
               {"signature ZWS  version 8  file length " + std::to_string(fws.size()), "DoAction (12) length",
                "  0007  Push \"a\"", "  000c  Trace", "End (0) length 0"},
               ""},
              {"every action named, with its operands",
               MovieOf({Tag{tag::DoAction, Join({plain, withOperands, {0}})}}),
               {"  0000  NextFrame",
                "  0004  ToggleQuality",
                "StringExtract",
                "  " +
                    [&] {
                      char b[8];
                      // Each action in plain is one byte long, so the last one stands at size - 1.
                      // Computing the offset keeps the case right when the opcode table grows
                      // below that action.
                      std::snprintf(b, sizeof b, "%04zx", plain.size() - 1);
                      return std::string(b);
                    }() +
                    "  Extends",
                "GotoFrame frame 4",
                "GetURL \"u\" \"t\"",
                "WaitForFrame frame 2 skip 1",
                "SetTarget \"mc\"",
                "GoToLabel \"l\"",
                "WaitForFrame2 skip 3",
                "GetURL2 flags 0xc2 (POST, target is a sprite, load variables)",
                "GotoFrame2 and play scene bias 2",
                "Call",
                "With {",
                "    Stop",
                "  }",
                "Try try",
                " catch r:2 ",
                " finally ",
                "DefineFunction2 \"f\" (r:1=x, y) registers 4 flags 0x0029 {",
                "    Return"},
               ""},
              {"a plain movie with bytes past its declared end",
               Join({fws, {1, 2, 3}}),
               {"End (0) length 0"},
               "the file holds 3 bytes past the end its header declares; they are not read\n"},
              {"a zlib-compressed movie with bytes past its stream",
               Join({cws, {1, 2}}),
               {"signature CWS", "End (0) length 0"},
               "the file holds 2 bytes past the end its header declares; they are not read\n"},
              {"an LZMA-compressed movie with bytes past its stream",
               Join({Zws(fws), {1, 2}}),
               {"signature ZWS"},
               "the file holds 2 bytes past the end its header declares; they are not read\n"},
          };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out, notes;
    // Remarks go to a stream of their own, so the listing stays the same whether or not a caller
    // asks for them.
    DumpSwf(c.movie, out, &notes);
    const std::string dump = out.str();
    // Applies to every case: a listing must not fall back to printing an action by its number.
    EXPECT_EQ(dump.find("Action0x"), std::string::npos) << dump;
    size_t at = 0;
    for (const std::string& line : c.lines) {
      // Searches without a line break, unlike the script test above, because pieces such as "
      // catch r:2 " stand in the middle of a line.
      size_t found = dump.find(line, at);
      // Fatal for the same reason as there: the next search starts from this position.
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << dump;
      at = found + line.size();
    }
    EXPECT_EQ(notes.str(), c.notes);
  }
}

}  // namespace
}  // namespace gk::test
