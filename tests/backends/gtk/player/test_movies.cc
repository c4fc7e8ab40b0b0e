/*
 * Builds small movies in memory from ActionScript text, each reporting to its host through
 * ExternalInterface calls. The builders put C++ values into the script source, and Movie compiles
 * one script per frame and writes the result out as bytes. Scripts that draw call "Drawn" after
 * their drawing statements, so a host can tell when those have run.
 */
#include "test_movies.h"

#include "swf/compiler.h"
#include "swf/swf_writer.h"

namespace gk::test {
namespace {

// Sizes are in pixels. RectangleMovie fills the fields by position, so their order matters; the
// other builders name what they change and keep the remaining defaults.
struct Stage {
  int width = 100, height = 100;
  double frameRate = 24;
  std::uint32_t backgroundRgb = 0xFFFFFF;
};

// A version 8 movie with one frame per script; each script is ActionScript 2 that may call
// ExternalInterface by its short name.
Bytes Movie(const Stage& stage, const std::vector<std::string>& scripts, std::vector<swf::Shape> shapes = {}) {
  swf::MovieDescription movie;
  // The frame is given as left, right, top, bottom in twips, 20 to a pixel: a width of 100 becomes
  // 2000.
  movie.header.frame = {0, stage.width * 20, 0, stage.height * 20};
  movie.header.frameRate = stage.frameRate;
  movie.background = stage.backgroundRgb;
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
    // Without the backslash a quote in the text would end the literal early: a"b becomes "a\"b".
    // Other characters, line breaks included, pass unchanged.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// The callbacks are registered before "Started" is sent, so a host that waits for it can call
// them. "probe" and "deep" call back into the host while the host's own call is still waiting for
// its result.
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

// X is read back from _global for "First", so the host gets the stored value, not the literal.
Bytes GlobalSetterMovie(const std::string& value) {
  return Movie({.backgroundRgb = 0x00FF00}, {R"(
    stop();
    _global.X = )" + Quoted(value) + R"(;
    ExternalInterface.addCallback("oldFn", null, function () { return "old"; });
    ExternalInterface.call("First", _global.X);
  )"});
}

// Never sets X itself, so it reports what its globals already hold. The name is quoted as a string
// and becomes the function called.
Bytes GlobalReaderMovie(const std::string& name) {
  return Movie({}, {"stop(); ExternalInterface.call(" + Quoted(name) + ", _global.X, typeof GK);"});
}

// Each frame stops after reporting its number, so frames 2 and 3 report only when something
// outside moves the playhead.
Bytes TimelineMovie() {
  std::vector<std::string> frames;
  for (int n = 1; n <= 3; ++n)
    frames.push_back("ExternalInterface.call(\"Frame\", " + std::to_string(n) + "); stop();");
  return Movie({}, frames);
}

// There is no stop(), and the empty second frame lets the playhead leave the first and come back,
// running its script again. Looping at 24 frames a second gives 12 ticks a second.
Bytes TickerMovie(double frameRate) {
  return Movie({.frameRate = frameRate}, {R"(ExternalInterface.call("Tick");)", ""});
}

Bytes RectangleMovie(int width, int height, int x, int y, int w, int h, std::uint32_t rgb,
                     std::uint32_t backgroundRgb) {
  // The rectangle is a shape stored in the movie, not drawn by script, so its pixels are turned
  // into twips here.
  swf::Shape rectangle{swf::Shape::Kind::Rect, x * 20, y * 20, w * 20, h * 20, rgb};
  return Movie({width, height, 24, backgroundRgb}, {R"(stop(); ExternalInterface.call("Drawn");)"}, {rectangle});
}

Bytes SquaresMovie(const std::vector<Square>& squares) {
  // The two alphas are percentages and multiply: a fill of 50 in a clip of 50 shows at 25.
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
  // Each square needs its own depth, since a clip created at an occupied depth replaces the one
  // there. Later squares lie on top.
  int depth = 1;
  for (const Square& s : squares) {
    // The colour is written in decimal: 0xFF0000 goes into the script as 16711680.
    script += "square(" + std::to_string(depth++) + ", " + std::to_string(s.x) + ", " + std::to_string(s.y) + ", " +
              std::to_string(s.size) + ", " + std::to_string(s.rgb) + ", " + std::to_string(s.fillAlpha) + ", " +
              std::to_string(s.clipAlpha) + ");\n";
  }
  return Movie({.width = 200, .height = 200}, {script + R"(ExternalInterface.call("Drawn");)"});
}

// The format is set before the text because setNewTextFormat affects only text assigned
// afterwards.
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

// Each add appends one result to r, parted by "|", and the whole string is sent once at the end,
// so a new check shifts those after it. Switch compares strictly: sw(1) falls through to "one two
// ", while sw(2) misses "2", takes default and falls into "other three". The labelled loops give
// "00 10 ". In add(g()) the finally block runs first, so "cleanup" precedes "ret". keys accepts
// either order of for-in. The raw literal leaves escapes such as \x41 for the ActionScript
// compiler.
Bytes ConstructsMovie() {
  return Movie({}, {R"(
stop();
var r = "";
function add(x) { r += (r == "" ? "" : "|") + x; }
function keys(o) { var seen = ""; for (var k in o) seen += k; return length(seen) + " " + (seen == "ab" || seen == "ba"); }
function sw(v) { var s = ""; switch (v) { case 1: s += "one "; case "2": s += "two "; break; default: s += "other "; case 3: s += "three"; } return s; }
add(sw(1) + "/" + sw("2") + "/" + sw(2));
var n = 0; do { n++; } while (n < 3); add(n);
add(keys({b: 1, a: 2}));
function first(o) { for (var k in o) return k; return "none"; }
add(first({}) + " " + typeof first({x: 1}));
var s = ""; outer: for (var x = 0; x < 3; x++) { for (var y = 0; y < 3; y++) { if (y == 1) continue outer; if (x == 2) break outer; s += x + "" + y + " "; } } add(s);
function risky(n) { if (n > 1) throw "big " + n; return n; }
var t = ""; try { t += risky(1); t += risky(5); } catch (e) { t += " caught " + e; } finally { t += " finally"; } add(t);
function g() { try { return "ret"; } finally { add("cleanup"); } } add(g());
for (var fi = 0; fi < 3; fi++) { try { if (fi == 1) throw fi; add("i" + fi); } catch (c) { add("c" + c); } finally { add("f" + fi); } }
add((6 & 3) + " " + (6 | 3) + " " + (6 ^ 3) + " " + (~5) + " " + (1 << 4) + " " + (-16 >> 2) + " " + (-16 >>> 28));
var a = 12; a &= 10; a <<= 1; add(a);
function A() {} function B() {} B.prototype = new A(); var b = new B(); add((b instanceof A) + " " + (new A() instanceof B));
var o = {own: 1}; add(("own" in o) + " " + ("nope" in o));
add(delete o.own); add(typeof o.own);
var i, j; for (i = 0, j = 10; i < j; i += 3, j -= 3) {} add(i + "," + j);
add("\x41\x62");
var tm = getTimer(); add(typeof tm + " " + (tm >= 0));
var ok = true; for (var q = 0; q < 20; q++) { var rr = random(3); if (rr < 0 || rr > 2 || rr != int(rr)) ok = false; } add(ok);
add(int(3.7) + " " + int(-3.7) + " " + chr(65) + " " + ord("a") + " " + length("hello") + " " + substring("hello", 2, 3));
add(mblength("\u4E2D\u6587ab") + " " + mbsubstring("\u4E2D\u6587ab", 2, 2) + " " + mbord("\u4E2D") + " " + mbchr(0x6587));
var nn = 2; set("item" + nn, "two"); add(eval("item" + nn));
add(targetPath(_root));
setProperty(_root, _x, 25); add(getProperty(_root, _x));
ExternalInterface.call("Results", r);
)"});
}

}  // namespace gk::test
