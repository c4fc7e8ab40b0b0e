/*
 * Builds small SWF movies in memory for tests that need a movie with known behaviour. The public
 * functions put together ActionScript text and stage settings and pass them to Movie, which
 * compiles the scripts to frames and writes the bytes. The movies speak to their host through
 * ExternalInterface, reporting what happened by calls such as Started, Tick or Drawn. Text
 * supplied by a caller goes through Quoted before it becomes part of a script.
 */
#include "test_movies.h"

#include "swf/compiler.h"
#include "swf/swf_writer.h"

namespace gk::test {
namespace {

// Sizes are in pixels. Callers name the fields that differ and leave the rest at these defaults.
struct Stage {
  int width = 100, height = 100;
  double frame_rate = 24;
  std::uint32_t background_rgb = 0xFFFFFF;
};

// A version 8 movie with one frame per script; each script is ActionScript 2 that may call
// ExternalInterface by its short name.
Bytes Movie(const Stage& stage, const std::vector<std::string>& scripts, std::vector<swf::Shape> shapes = {}) {
  swf::MovieDescription movie;
  // SWF measures in twips, 20 to a pixel, and its rectangle lists both x edges before both y
  // edges: 100 x 100 becomes 0, 2000, 0, 2000.
  movie.header.frame = {0, stage.width * 20, 0, stage.height * 20};
  movie.header.frameRate = stage.frame_rate;
  movie.background = stage.background_rgb;
  movie.fileAttributes = 0;
  movie.shapes = std::move(shapes);
  std::vector<swf::Bytes> frames;
  for (const std::string& script : scripts) {
    frames.push_back(swf::CompileFrameScript("import flash.external.ExternalInterface;\n" + script, "test_movies.cc"));
  }
  return swf::WriteMovie(movie, frames);
}

// An ActionScript string literal holding text.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The escape goes in before the character, so a"b becomes "a\"b". Line breaks are copied
    // unchanged, so the text should be a single line.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Started comes last, after the callbacks are registered, so a host that has received it can call
// them. The callbacks cover a call back into the host from inside a host call (probe, deep) and
// many calls within one (burst). Args mixes value types with characters that XML must escape.
Bytes ProtocolMovie() {
  return Movie({}, {R"(
    stop();
    ExternalInterface.addCallback("probe", null, function () {
      var r = ExternalInterface.call("Probe");
      ExternalInterface.call("Report", typeof r, r);
      return r;
    });
    ExternalInterface.addCallback("twice", null, function (x) { return x * 2; });
    ExternalInterface.addCallback("deep", null, function () { return ExternalInterface.call("Deep"); });
    ExternalInterface.addCallback("burst", null, function (n) {
      for (var i = 0; i < n; i++) ExternalInterface.call("Ping");
    });
    ExternalInterface.call("Args", "Tom & <Jerry> \"q\" 'a'", 300, -1.5, true, false, null, undefined,
                           [1, "x"], {k: 2});
    ExternalInterface.call("alert(1);//");
    ExternalInterface.call("Started");
  )"});
}

Bytes GlobalSetterMovie(const std::string& value) {
  return Movie({.background_rgb = 0x00FF00}, {R"(
    stop();
    _global.X = )" + Quoted(value) + R"(;
    ExternalInterface.addCallback("oldFn", null, function () { return "old"; });
    ExternalInterface.call("First", _global.X);
  )"});
}

// The reader sets neither X nor GK itself, so its report shows what its global scope already
// holds.
Bytes GlobalReaderMovie(const std::string& name) {
  return Movie({}, {"stop(); ExternalInterface.call(" + Quoted(name) + ", _global.X, typeof GK);"});
}

// A frame reports its number and stops, so the next report comes only when the playhead is moved
// from outside.
Bytes TimelineMovie() {
  std::vector<std::string> frames;
  for (int n = 1; n <= 3; ++n)
    frames.push_back("ExternalInterface.call(\"Frame\", " + std::to_string(n) + "); stop();");
  return Movie({}, frames);
}

// The empty second frame makes the timeline loop and run the first script again; a single frame
// would run it once. Tick therefore comes every second frame, 12 times a second at a rate of 24.
Bytes TickerMovie(double frame_rate) {
  return Movie({.frame_rate = frame_rate}, {R"(ExternalInterface.call("Tick");)", ""});
}

Bytes RectangleMovie(int width, int height, int x, int y, int w, int h, std::uint32_t rgb,
                     std::uint32_t background_rgb) {
  swf::Shape rectangle{swf::Shape::Kind::Rect, x * 20, y * 20, w * 20, h * 20, rgb};
  return Movie({width, height, 24, background_rgb}, {R"(stop(); ExternalInterface.call("Drawn");)"}, {rectangle});
}

Bytes SquaresMovie(const std::vector<Square>& squares) {
  std::string script = R"(
    stop();
    function square(depth, x, y, size, rgb, fillAlpha, clipAlpha) {
      var m = _root.createEmptyMovieClip("square" + depth, depth);
      m.beginFill(rgb, fillAlpha);
      m.moveTo(x, y);
      m.lineTo(x + size, y);
      m.lineTo(x + size, y + size);
      m.lineTo(x, y + size);
      m.lineTo(x, y);
      m.endFill();
      m._alpha = clipAlpha;
    }
  )";
  // Depths differ because a clip created at an occupied depth replaces the one there. Later
  // squares lie above earlier ones.
  int depth = 1;
  for (const Square& s : squares) {
    // The two opacities multiply: a fill of 50 in a clip of 50 shows at 25 percent.
    script += "square(" + std::to_string(depth++) + ", " + std::to_string(s.x) + ", " + std::to_string(s.y) + ", " +
              std::to_string(s.size) + ", " + std::to_string(s.rgb) + ", " + std::to_string(s.fill_alpha) + ", " +
              std::to_string(s.clip_alpha) + ");\n";
  }
  return Movie({.width = 200, .height = 200}, {script + R"(ExternalInterface.call("Drawn");)"});
}

// The format is set before the text because setNewTextFormat affects only text put in afterwards.
Bytes TextMovie(const std::string& text) {
  return Movie({.width = 200, .height = 100}, {R"(
    stop();
    var format = new TextFormat();
    format.font = "_sans";
    format.size = 40;
    format.color = 0x000000;
    _root.createTextField("label", 1, 0, 0, 200, 100);
    label.setNewTextFormat(format);
    label.text = )" + Quoted(text) + R"(;
    ExternalInterface.call("Drawn");)"});
}

}  // namespace gk::test
