/*
 * Describes a tag by a short summary and by the places of the action scripts inside its body.
 * ReadTagDetails picks a reader by the tag's code, and the helpers take fields in stored order
 * from one shared ByteReader, so a field that is not reported must still be read or skipped to
 * reach the next one. Scripts are recorded as a trigger text with a start and size within the
 * body, and their bytes are not decoded here.
 */
#include "tag_details.h"

#include <cstdio>
#include <sstream>

#include "bit_stream.h"
#include "disassembler.h"
#include "swf_reader.h"

namespace gk::swf {
namespace {

// digits is a minimum, padded with zeros: Hex(0x1A, 4) gives "0x001a", while a longer value is
// printed in full.
std::string Hex(std::uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*x", digits, v);
  return buf;
}

// Names of set bits, lowest bit first, joined by ", ".
template <size_t N>
std::string BitNames(std::uint32_t flags, const std::pair<std::uint32_t, const char*> (&names)[N]) {
  std::string out;
  // The output follows the order of the table, so EditTextSummary, whose table starts at 0x4000,
  // lists high bits first. Set bits that the table lacks are left out.
  for (const auto& [bit, name] : names) {
    if (flags & bit) out.append(out.empty() ? "" : ", ").append(name);
  }
  return out;
}

// The values are dropped, but their widths must be read to find where the matrix ends. Without
// scale and rotation, and with a zero translation width, it is 1 + 1 + 5 = 7 bits and fits one
// byte.
void SkipMatrix(ByteReader& in) {
  BitReader bits(in);
  for (int part = 0; part < 2; ++part) {  // scale, then rotate/skew: each optional
    if (bits.Get(1)) {
      int n = static_cast<int>(bits.Get(5));
      bits.Get(n);
      bits.Get(n);
    }
  }
  // The translation pair has no presence bit, so its width is read in every case.
  int n = static_cast<int>(bits.Get(5));
  bits.Get(n);
  bits.Get(n);
}

void SkipColorTransform(ByteReader& in, bool withAlpha) {
  BitReader bits(in);
  bool hasAdd = bits.Get(1), hasMult = bits.Get(1);
  int n = static_cast<int>(bits.Get(4));
  // One term per channel for each set present: add and multiply with alpha make 8 terms, so with n
  // = 9 the whole transform is 6 + 72 = 78 bits.
  int terms = (withAlpha ? 4 : 3) * ((hasAdd ? 1 : 0) + (hasMult ? 1 : 0));
  for (int i = 0; i < terms; ++i) bits.Get(n);
}

// Filters are skipped by size: each kind has fixed fields, gradients and convolutions a count.
void SkipFilterList(ByteReader& in) {
  unsigned count = in.U8();
  for (unsigned i = 0; i < count; ++i) {
    // Taken before the kind is read, so that the error below points at the kind byte itself. The
    // sizes skipped in the cases leave that byte out, as it has been consumed by then.
    size_t at = in.offset();
    unsigned kind = in.U8();
    switch (kind) {
      case 0:  // drop shadow
        in.Take(23);
        break;
      case 1:  // blur
        in.Take(9);
        break;
      case 2:  // glow
        in.Take(15);
        break;
      case 3:  // bevel
        in.Take(27);
        break;
      case 4:    // gradient glow
      case 7: {  // gradient bevel
        unsigned colors = in.U8();
        // Five bytes per colour (four of colour, one of ratio) and 19 fixed ones: two colours skip
        // 29 bytes.
        in.Take(colors * 5 + 19);
        break;
      }
      case 5: {  // convolution
        unsigned x = in.U8(), y = in.U8();
        // The matrix holds x * y four-byte values: a 3 by 3 one skips 8 + 36 + 5 = 49 bytes.
        in.Take(8 + 4 * x * y + 5);
        break;
      }
      case 6:  // colour matrix
        in.Take(80);
        break;
      default:
        // The size of an unknown kind is unknown too, so nothing after it could be found.
        throw FormatError("unknown filter kind " + std::to_string(kind), at);
    }
  }
}

// Clip-event flags are 16 bits up to SWF 5 and 32 bits after.
std::uint32_t ReadEventFlags(ByteReader& in, int version) { return version <= 5 ? in.U16() : in.U32(); }

// Shared by ClipEventNames and ReadClipActions: a block with this event has its key code in the
// first byte.
constexpr std::uint32_t kKeyPressEvent = 0x00020000;

// CLIPACTIONS: the events of a placed clip, each with its action block (a key code first for
// keyPress).
void ReadClipActions(ByteReader& in, int version, TagDetails& d) {
  in.U16();  // reserved
  // This combined set goes into the summary as it stands; the events of the scripts come from the
  // flags of the single records below.
  std::uint32_t all = ReadEventFlags(in, version);
  d.summary += " clip events " + Hex(all, version <= 5 ? 4 : 8);
  for (;;) {
    // The list ends with a zero of the same width as the other flags, so a wrong version would
    // misplace both the records and their end.
    std::uint32_t flags = ReadEventFlags(in, version);
    if (flags == 0) break;
    size_t sizeAt = in.offset();
    std::uint32_t size = in.U32();
    if (size > in.left())
      throw FormatError("clip-event actions run past their tag (declare " + std::to_string(size) + " bytes, " +
                            std::to_string(in.left()) + " remain)",
                        sizeAt);
    // The start is taken before Take moves the reader past the block.
    AttachedScript s{"onClipEvent(" + ClipEventNames(flags) + ")", in.pos(), size};
    auto block = in.Take(size);
    // The declared size includes the key byte: a block at 40 of 10 bytes becomes a script at 41 of
    // 9 bytes. An empty block has no key to read.
    if ((flags & kKeyPressEvent) && size > 0) {
      s.trigger += " key " + std::to_string(block[0]);
      ++s.start;
      --s.size;
    }
    d.scripts.push_back(s);
  }
}

// The flags say which optional fields follow, and those fields come in a fixed order, so the tests
// below cannot be rearranged. " image" and " move" report a flag alone and read nothing.
void ReadPlaceObject(ByteReader& in, bool third, int version, TagDetails& d) {
  unsigned flags = in.U8();
  // Zero for PlaceObject2 switches off every field that depends on the second flag byte.
  unsigned flags2 = third ? in.U8() : 0;
  std::ostringstream s;
  s << " depth " << in.U16();
  // Only the class-name flag brings a class name. The format's text also reads one when the
  // image flag and a character are both set, but the authoring tool writes such placements
  // without it and players read them that way.
  if (flags2 & 0x08) s << " class " << QuoteText(in.CString());
  if (flags2 & 0x10) s << " image";
  if (flags & 0x01) s << " move";
  if (flags & 0x02) s << " character " << in.U16();
  if (flags & 0x04) SkipMatrix(in);
  if (flags & 0x08) SkipColorTransform(in, true);
  if (flags & 0x10) s << " ratio " << in.U16();
  if (flags & 0x20) s << " name " << QuoteText(in.CString());
  if (flags & 0x40) s << " clip depth " << in.U16();
  // Must come before ReadClipActions, which appends to the summary.
  d.summary = s.str();
  if (flags2 & 0x01) SkipFilterList(in);
  if (flags2 & 0x02) in.U8();   // blend mode
  if (flags2 & 0x04) in.U8();   // bitmap cache
  if (flags2 & 0x20) in.U8();   // visible
  if (flags2 & 0x40) in.U32();  // background colour
  // Announced in the first flag byte but stored last, after all the fields of the second.
  if (flags & 0x80) ReadClipActions(in, version, d);
}

// DefineButton: its records (ended by a zero byte), then one action block run on release.
void ReadButton(ByteReader& in, TagDetails& d) {
  d.summary = " id " + std::to_string(in.U16());
  // The byte tested here is also the first byte of the record, so a record with any bit set goes
  // on with character, depth and matrix.
  while (in.U8() != 0) {
    in.U16();  // character
    in.U16();  // depth
    SkipMatrix(in);
  }
  d.scripts.push_back({"on(release)", in.pos(), in.left()});
}

// DefineButton2: the records are skipped by the action offset; each condition action says how
// far the next one is (0: the last runs to the end of the tag).
void ReadButton2(ByteReader& in, TagDetails& d) {
  d.summary = " id " + std::to_string(in.U16());
  if (in.U8() & 1) d.summary += " track as menu";
  // The action offset counts from its own field, not from the start of the tag. That field lies at
  // 3, after the id and a flag byte, so an offset of 20 leads to 23.
  size_t offsetAt = in.pos();
  unsigned actionOffset = in.U16();
  // Zero means that the button has no actions.
  if (actionOffset == 0) return;
  if (actionOffset > in.size() - offsetAt)
    throw FormatError("button actions start past their tag (action offset " + std::to_string(actionOffset) + ")",
                      in.base() + offsetAt);
  in.seek(offsetAt + actionOffset);
  for (;;) {
    size_t start = in.pos();
    // Counts from the start of this record and includes its two 16-bit fields. With start 23 and
    // next 30 the record ends at 53, and its script begins at 27 with 26 bytes.
    unsigned next = in.U16();
    unsigned conditions = in.U16();
    size_t end = in.size();
    if (next != 0) {
      // Under 4 the record could not hold its own two fields, and the script size below would
      // wrap. The lower bound also makes every turn of the loop move forward.
      if (next < 4 || next > in.size() - start)
        throw FormatError("button condition action of " + std::to_string(next) + " bytes does not fit its tag",
                          in.base() + start);
      end = start + next;
    }
    d.scripts.push_back(
        {"on(" + ButtonConditionNames(static_cast<std::uint16_t>(conditions)) + ") conditions " + Hex(conditions, 4),
         in.pos(), end - in.pos()});
    if (next == 0) break;
    in.seek(end);
  }
}

// ExportAssets and SymbolClass: pairs of character id and name.
std::string IdNamePairs(ByteReader& in) {
  unsigned count = in.U16();
  // The text grows as " 2 symbols: 1 name, 2 name", with each name passed through QuoteText.
  std::string out = " " + std::to_string(count) + (count == 1 ? " symbol" : " symbols");
  for (unsigned i = 0; i < count; ++i) {
    unsigned id = in.U16();
    out += (i ? ", " : ": ") + std::to_string(id) + " " + QuoteText(in.CString());
  }
  return out;
}

// DoABC (82) has flags and a name before the bytecode; DoABCDefine (72) only the bytecode.
std::string AbcSummary(ByteReader& in, bool named) {
  std::string out;
  if (named) {
    std::uint32_t flags = in.U32();
    out += " name " + QuoteText(in.CString()) + " flags " + Hex(flags, 8);
    if (flags & 1) out += " (lazy initialize)";
  }
  // Evaluated after the flags and name have been consumed, so that it counts the bytecode alone.
  return out + " bytecode " + std::to_string(in.left()) + " bytes";
}

}  // namespace

std::string ClipEventNames(std::uint32_t flags) {
  static constexpr std::pair<std::uint32_t, const char*> kNames[] = {{0x1, "load"},
                                                                     {0x2, "enterFrame"},
                                                                     {0x4, "unload"},
                                                                     {0x8, "mouseMove"},
                                                                     {0x10, "mouseDown"},
                                                                     {0x20, "mouseUp"},
                                                                     {0x40, "keyDown"},
                                                                     {0x80, "keyUp"},
                                                                     {0x100, "data"},
                                                                     {0x200, "initialize"},
                                                                     {0x400, "press"},
                                                                     {0x800, "release"},
                                                                     {0x1000, "releaseOutside"},
                                                                     {0x2000, "rollOver"},
                                                                     {0x4000, "rollOut"},
                                                                     {0x8000, "dragOver"},
                                                                     {0x10000, "dragOut"},
                                                                     {kKeyPressEvent, "keyPress"},
                                                                     {0x40000, "construct"}};
  std::string names = BitNames(flags, kNames);
  // Reached for zero and also for flags whose set bits all lack a name, such as 0x80000.
  return names.empty() ? "none" : names;
}

std::string ButtonConditionNames(std::uint16_t conditions) {
  static constexpr std::pair<std::uint32_t, const char*> kNames[] = {
      {0x1, "rollOver"},        {0x2, "rollOut"},         {0x4, "press"},
      {0x8, "release"},         {0x10, "dragOut"},        {0x20, "dragOver"},
      {0x40, "releaseOutside"}, {0x80, "idleToOverDown"}, {0x100, "overDownToIdle"}};
  std::string names = BitNames(conditions, kNames);
  // The upper 7 bits are a key code, not flags, so they are shifted out as a number: 0x1A08 gives
  // "release, keyPress 13".
  if (unsigned key = conditions >> 9) names.append(names.empty() ? "" : ", ").append("keyPress " + std::to_string(key));
  return names.empty() ? "none" : names;
}

// A text field: id and bounds, what kind of field it is, its font, colour and length limit,
// and the variable it shows and its first text.
std::string EditTextSummary(ByteReader& in) {
  // Holds the bits that merely describe the field. The other six announce optional data and are
  // tested one by one below.
  static const std::pair<std::uint32_t, const char*> kKinds[] = {
      {0x4000, "word wrap"}, {0x2000, "multiline"},      {0x1000, "password"}, {0x0800, "read-only"},
      {0x0040, "auto size"}, {0x0010, "not selectable"}, {0x0008, "border"},   {0x0004, "was static"},
      {0x0002, "HTML"},      {0x0001, "embedded font"}};
  const unsigned id = in.U16();
  const Rect r = ReadRect(in);
  const unsigned high = in.U8();
  // The high byte comes first, the reverse of U16, and is read in a statement of its own to fix
  // the order. Bytes 0x81 0x0C give 0x810C: first text, font, border and was static.
  const std::uint32_t flags = high << 8 | in.U8();
  std::string out = " id " + std::to_string(id) + " bounds " + std::to_string(r.xMin) + " " + std::to_string(r.yMin) +
                    " " + std::to_string(r.xMax) + " " + std::to_string(r.yMax) + " twips";
  if (flags & 0x0100) out += " font " + std::to_string(in.U16());
  if (flags & 0x0080) out += " font class " + QuoteText(in.CString());
  // Either kind of font reference brings a height, and it is read once even if both bits are set.
  if (flags & 0x0180) out += " height " + std::to_string(in.U16()) + " twips";
  if (flags & 0x0400) {
    char colour[16];
    // Declared one after another because declarators are evaluated in order; calls placed directly
    // among the snprintf arguments could run in any order and mix up the channels.
    const unsigned red = in.U8(), green = in.U8(), blue = in.U8(), alpha = in.U8();
    std::snprintf(colour, sizeof colour, " #%02X%02X%02X%02X", red, green, blue, alpha);
    out += " colour";
    out += colour;
  }
  if (flags & 0x0200) out += " max length " + std::to_string(in.U16());
  if (flags & 0x0020) {
    static const char* const kAligns[] = {"left", "right", "center", "justify"};
    const unsigned align = in.U8();
    // A value past the table is printed as a number instead of indexing beyond it.
    out += " align " + (align < 4 ? std::string(kAligns[align]) : std::to_string(align));
    for (int i = 0; i < 4; ++i) in.U16();  // margins, indent and leading
  }
  // The variable name has no flag and is read for every field, whereas the first text needs
  // 0x8000.
  out += " variable " + QuoteText(in.CString());
  if (flags & 0x8000) out += " text " + QuoteText(in.CString());
  const std::string kinds = BitNames(flags, kKinds);
  return out + (kinds.empty() ? "" : " (" + kinds + ")");
}

// version matters for placed clips alone, where it sets the width of the clip-event flags.
TagDetails ReadTagDetails(const Tag& t, int version) {
  // With the body's offset as base, in.offset() gives places in the movie for errors, while
  // in.pos() counts from the start of the body, as the script starts do.
  ByteReader in(t.body, 0, t.bodyOffset);
  TagDetails d;
  switch (t.code) {
    case tag::FileAttributes:
      d.summary = " flags " + Hex(in.U32(), 8);
      break;
    case tag::SetBackgroundColor: {
      char buf[16];
      unsigned r = in.U8(), g = in.U8(), b = in.U8();
      std::snprintf(buf, sizeof buf, " #%02X%02X%02X", r, g, b);
      d.summary = buf;
      break;
    }
    case tag::DefineShape: {
      unsigned id = in.U16();
      Rect r = ReadRect(in);
      d.summary = " id " + std::to_string(id) + " bounds " + std::to_string(r.xMin) + " " + std::to_string(r.yMin) +
                  " " + std::to_string(r.xMax) + " " + std::to_string(r.yMax) + " twips";
      break;
    }
    case tag::DoAction:
      // The whole body is the script, so nothing is read from it here.
      d.scripts.push_back({"", 0, t.body.size()});
      break;
    case tag::DoInitAction:
      d.summary = " sprite " + std::to_string(in.U16());
      // The script begins after the two-byte sprite id, which the line above must have consumed.
      d.scripts.push_back({"", in.pos(), in.left()});
      break;
    case tag::DefineSprite: {
      unsigned id = in.U16();
      // Stops at the frame count; the tags nested in the sprite are not visited.
      d.summary = " id " + std::to_string(id) + " frames " + std::to_string(in.U16());
      break;
    }
    case tag::PlaceObject2:
    case tag::PlaceObject3:
      ReadPlaceObject(in, t.code == tag::PlaceObject3, version, d);
      break;
    case tag::DefineButton:
      ReadButton(in, d);
      break;
    case tag::DefineButton2:
      ReadButton2(in, d);
      break;
    case tag::DefineEditText:
      d.summary = EditTextSummary(in);
      break;
    case tag::FrameLabel:
      d.summary = " " + QuoteText(in.CString());
      break;
    case tag::ExportAssets:
    case tag::SymbolClass:
      d.summary = IdNamePairs(in);
      break;
    case tag::DoAbc:
    case tag::DoAbcDefine:
      d.summary = AbcSummary(in, t.code == tag::DoAbc);
      break;
    case tag::DefineBinaryData:
      d.summary = " id " + std::to_string(in.U16());
      in.U32();  // reserved
      // Measured after the id and the reserved field, so a 106-byte body reports 100 bytes of
      // data.
      d.summary += " data " + std::to_string(in.left()) + " bytes";
      break;
    default:
      // Other codes are no error: they return an empty summary and no scripts.
      break;
  }
  return d;
}

}  // namespace gk::swf
