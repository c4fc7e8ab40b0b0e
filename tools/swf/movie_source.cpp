#include "movie_source.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "errors.h"

namespace gk::swf {
namespace {

class DirectiveReader {
 public:
  DirectiveReader(const std::string& file, int line) : FFile(file), FLine(line) {}

  [[noreturn]] void Fail(const std::string& message) const { throw CompileError(FFile, FLine, message); }

  double Number(const std::string& text, const char* what) const {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) Fail(std::string("bad ") + what + " '" + text + "'");
    return v;
  }

  std::int32_t Twips(const std::string& text, const char* what) const {
    double px = Number(text, what);
    if (std::fabs(px) > 100000) Fail(std::string(what) + " out of range");
    return static_cast<std::int32_t>(std::lround(px * 20));
  }

  std::uint32_t Colour(const std::string& text) const {
    if (text.size() != 7 || text[0] != '#') Fail("colour must look like #RRGGBB, not '" + text + "'");
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') Fail("colour must look like #RRGGBB, not '" + text + "'");
    return static_cast<std::uint32_t>(v);
  }

  void Swf(const std::vector<std::string>& words, MovieDescription& movie, bool& attributesGiven) const {
    for (size_t i = 1; i < words.size(); ++i) {
      auto eq = words[i].find('=');
      if (eq == std::string::npos) Fail("expected key=value, found '" + words[i] + "'");
      std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
      if (key == "version") {
        double v = Number(value, "version");
        if (v < 1 || v > 255 || v != std::floor(v)) Fail("version must be a whole number from 1 to 255");
        movie.header.version = static_cast<int>(v);
      } else if (key == "width") {
        movie.header.frame.xMax = Twips(value, "width");
      } else if (key == "height") {
        movie.header.frame.yMax = Twips(value, "height");
      } else if (key == "fps") {
        double fps = Number(value, "fps");
        if (fps <= 0 || fps >= 256) Fail("fps must be above 0 and below 256");
        movie.header.frameRate = fps;
      } else if (key == "background") {
        movie.background = Colour(value);
      } else if (key == "compress") {
        if (value != "true" && value != "false") Fail("compress must be true or false");
        movie.header.compressed = value == "true";
      } else if (key == "attributes") {
        attributesGiven = true;
        if (value == "none")
          movie.fileAttributes.reset();
        else
          movie.fileAttributes = Flags(value);
      } else {
        Fail("unknown //#swf setting '" + key + "'");
      }
    }
  }

  std::uint32_t Flags(const std::string& text) const {
    double v = Number(text, "attributes");
    if (v < 0 || v > 0xFFFFFFFF || v != std::floor(v))
      Fail("attributes must be a whole number from 0 to 4294967295, or none");
    return static_cast<std::uint32_t>(v);
  }

  Shape ShapeOf(const std::vector<std::string>& words) const {
    Shape s;
    if (words[0] == "rect") {
      if (words.size() != 6) Fail("//#rect needs X Y WIDTH HEIGHT #RRGGBB");
      s.kind = Shape::Kind::Rect;
      s.x = Twips(words[1], "x");
      s.y = Twips(words[2], "y");
      s.w = Twips(words[3], "width");
      s.h = Twips(words[4], "height");
      s.rgb = Colour(words[5]);
    } else {
      if (words.size() != 5) Fail("//#circle needs CENTREX CENTREY RADIUS #RRGGBB");
      s.kind = Shape::Kind::Circle;
      s.x = Twips(words[1], "x");
      s.y = Twips(words[2], "y");
      s.w = Twips(words[3], "radius");
      s.rgb = Colour(words[4]);
    }
    if (s.w <= 0 || (s.kind == Shape::Kind::Rect && s.h <= 0)) Fail("shape sizes must be positive");
    return s;
  }

 private:
  const std::string& FFile;
  int FLine;
};

}  // namespace

MovieDescription ReadMovieDirectives(const std::string& source, const std::string& file) {
  MovieDescription movie;
  bool attributesGiven = false;
  std::istringstream in(source);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    auto start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text.compare(start, 3, "//#") != 0) continue;
    std::istringstream words(text.substr(start + 3));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    DirectiveReader reader(file, line);
    if (w.empty()) reader.Fail("empty //# directive");
    if (w[0] == "swf")
      reader.Swf(w, movie, attributesGiven);
    else if (w[0] == "rect" || w[0] == "circle")
      movie.shapes.push_back(reader.ShapeOf(w));
    else
      reader.Fail("unknown directive '//#" + w[0] + "' (known: swf, rect, circle)");
  }
  if (!attributesGiven && movie.header.version >= 8) movie.fileAttributes = 0;
  return movie;
}

}  // namespace gk::swf
