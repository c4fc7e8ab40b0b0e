// `gkswf dump`: the header, then each tag with its fields and action listings, the tags of
// sprites nested under their DefineSprite.

#include <sstream>

#include "disassembler.h"
#include "swf_reader.h"
#include "tag_details.h"

namespace gk::swf {
namespace {

// Sprites may not hold sprites; a few levels are still shown, deeper ones are refused so that
// a crafted movie cannot recurse without end.
constexpr int kMaxSpriteNesting = 4;

std::string Indented(const std::string& text, int depth) {
  std::string pad(static_cast<size_t>(depth) * 2, ' '), out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    out.append(pad).append(text, start, end - start);
    start = end;
  }
  return out;
}

// Where the tags being dumped are: the main timeline or a sprite's, and which frame.
struct Timeline {
  std::string owner;  // "" or "sprite 5 "
  int depth = 0;
  int frame = 1;
};

class MovieDumper {
 public:
  MovieDumper(int version, std::ostream& out) : FVersion(version), FOut(out) {}

  // Dumps `t`; a fault inside it is reported with the tag named before the message.
  void Dump(const Tag& t, Timeline& timeline) {
    try {
      DumpTag(t, timeline);
    } catch (const FormatError& e) {
      throw FormatError(DescribeTag(t) + ": " + e.what(), e.offset());
    }
  }

 private:
  void DumpTag(const Tag& t, Timeline& timeline) {
    TagDetails details = ReadTagDetails(t, FVersion);
    std::ostringstream line;
    line << tag::Name(t.code) << " (" << t.code << ") length " << t.body.size() << details.summary;
    if (t.code == tag::DoAction) line << " " << timeline.owner << "frame " << timeline.frame;
    FOut << Indented(line.str() + "\n", timeline.depth);
    std::span<const std::uint8_t> body(t.body);
    for (const AttachedScript& script : details.scripts) {
      int depth = timeline.depth;
      if (!script.trigger.empty()) FOut << Indented("  " + script.trigger + "\n", depth++);
      FOut << Indented(DisassembleActions(body.subspan(script.start, script.size), t.bodyOffset + script.start), depth);
    }
    if (t.code == tag::DefineSprite) DumpSprite(t, timeline.depth + 1);
    if (t.code == tag::ShowFrame) ++timeline.frame;
  }

  // A DefineSprite's body: id, frame count, then its own tags up to End.
  void DumpSprite(const Tag& sprite, int depth) {
    if (depth > kMaxSpriteNesting)
      throw FormatError("sprites nested more than " + std::to_string(kMaxSpriteNesting) + " deep", sprite.offset);
    ByteReader in(sprite.body, 0, sprite.bodyOffset);
    Timeline timeline{"sprite " + std::to_string(in.U16()) + " ", depth, 1};
    in.U16();  // frame count
    while (!in.atEnd()) {
      Tag t = ReadTag(in, "its DefineSprite");
      Dump(t, timeline);
      if (t.code == tag::End) break;
    }
  }

  int FVersion;
  std::ostream& FOut;
};

}  // namespace

void DumpSwf(std::span<const std::uint8_t> movie, std::ostream& out, std::ostream* notes) {
  SwfTagReader reader(movie);
  const SwfHeader& h = reader.header();
  if (notes && reader.trailing() > 0)
    *notes << "the file holds " << reader.trailing() << " bytes past the end its header declares; they are not read\n";
  out << "signature "
      << (h.compressed ? "CWS"
          : h.lzma     ? "ZWS"
                       : "FWS")
      << "  version " << h.version << "  file length " << reader.length() << "\n";
  out << "stage " << h.frame.xMin << " " << h.frame.yMin << " " << h.frame.xMax << " " << h.frame.yMax << " twips ("
      << (h.frame.xMax - h.frame.xMin) / 20.0 << " x " << (h.frame.yMax - h.frame.yMin) / 20.0 << " pixels)\n";
  out << "frame rate " << h.frameRate << "  frames " << h.frameCount << "\n";
  MovieDumper dumper(h.version, out);
  Timeline timeline;
  for (Tag t; reader.Next(t);) dumper.Dump(t, timeline);
}

std::string DumpSwf(std::span<const std::uint8_t> movie) {
  std::ostringstream out;
  DumpSwf(movie, out);
  return out.str();
}

}  // namespace gk::swf
