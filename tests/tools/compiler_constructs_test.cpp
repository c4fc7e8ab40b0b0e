// The ActionScript 2 that authors write beyond the basics: switch, do-while, for-in, labels,
// try/catch/finally, the bit and word operators, and Flash's global functions. Each table's
// programs are compiled and run in the test AVM1 machine; their traces (and what they ask of
// the player) must be what Flash gives.

#include <gtest/gtest.h>

#include <sstream>

#include "avm1_machine.h"
#include "compile_and_run.h"
#include "swf/disassembler.h"
#include "swf/errors.h"

namespace gk::test {
using namespace swf;  // the tool chain under test
namespace {

// One program and the traces it must leave. The struct owns none of its strings, so they must
// outlive its use.
struct RunCase {
  const char* name;
  const char* source;
  const char* traces;  // joined with '|'
};

// The bar goes in only once there is text before it, so an empty first line leaves no mark: "" and
// "a" join to "a".
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += (out.empty() ? "" : "|") + line;
  return out;
}

// Compiles and runs one case in a machine of its own, so variables do not leak between cases. A
// compile error, or the machine's refusal of an action or call, fails that case under its name,
// and the caller's loop goes on to the next.
void ExpectTraces(const RunCase& c) {
  SCOPED_TRACE(c.name);
  Machine machine;
  try {
    machine.RunFrameScript(ScriptOfCompiledMovie(c.source));
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
    return;
  }
  EXPECT_EQ(Joined(machine.traces()), c.traces);
}

// A small helper that sorts the names a for-in gave (the player's order is its own).
constexpr const char* kSortedKeys = R"(
  function sortedKeys(o) { var a = []; for (var k in o) a.push(k); a.sort(); return a.join(","); }
)";

// In the switch case f(2) finds no match, since the number 2 is not the string "2"; it enters at
// default and runs on into case 3: "other three". In the label case x = 0 and x = 1 each add one
// pair before `continue outer`, and x = 2 breaks out before adding, which gives "00 10 " with its
// trailing space. In the nested for-in, each of the three names finds one different name and
// breaks, so hits is 3. In the try loop i = 1 throws past its trace, giving c1, while finally runs
// on all three passes.
const RunCase kStatements[] = {
    {"switch compares strictly, runs on into the next case until break, default anywhere",
     R"(function f(v) { var s = "";
          switch (v) { case 1: s += "one "; case "2": s += "two "; break; default: s += "other "; case 3: s += "three"; }
          return s; }
        trace(f(1)); trace(f("2")); trace(f(2)); trace(f(3)); trace(f(9));)",
     "one two |two |other three|three|other three"},
    {"break in a switch leaves the switch, continue in it goes to the loop",
     R"(var s = ""; for (var i = 0; i < 4; i++) { switch (i) { case 1: continue; case 2: break; } s += i; } trace(s);)",
     "023"},
    {"do-while runs its body once before testing, continue goes to the test",
     R"(var n = 0; do { n++; } while (false); trace(n);
        var k = 0, s = ""; do { k++; if (k == 2) continue; s += k; } while (k < 4); trace(s);)",
     "1|134"},
    {"for-in visits each member, with var in a function making a local",
     R"(function f() { var o = {a: 1, b: 2, c: 3}; var sum = 0; for (var k in o) sum += o[k]; return sum + typeof k; }
        trace(f()); trace(typeof k);
        var p = {x: 1}; var seen = ""; for (q in p) seen += q; trace(seen + q);)",
     "6string|undefined|xx"},
    {"break and return inside for-in leave the stack as it was",
     R"(function first(o) { for (var k in o) return k; return "none"; }
        function count(o) { var n = 0; for (var k in o) { n++; if (n == 2) break; } return n; }
        var o = {a: 1, b: 2, c: 3}; var before = 7;
        trace(typeof first(o)); trace(count(o)); trace(first({})); trace(before);
        var hits = 0; for (var a in o) { for (var b in o) { if (b == a) continue; hits++; break; } } trace(hits);)",
     "string|2|none|7|3"},
    {"labels: break and continue name an outer loop, break leaves a labelled block",
     R"(var s = "";
        outer: for (var x = 0; x < 3; x++) { for (var y = 0; y < 3; y++) { if (y == 1) continue outer; if (x == 2) break outer; s += x + "" + y + " "; } }
        trace(s);
        block: { trace("in"); if (true) break block; trace("never"); } trace("after");
        var t = ""; rows: for (var k in {a: 1, b: 2}) { for (var j = 0; j < 5; j++) { if (j == 1) continue rows; t += j; } } trace(t);)",
     "00 10 |in|after|00"},
    {"try, catch and finally",
     R"(function risky(n) { if (n > 1) throw "big " + n; return n; }
        try { trace(risky(1)); trace(risky(5)); trace("not here"); } catch (e) { trace("caught " + e); } finally { trace("finally"); }
        function g() { try { return "from try"; } finally { trace("cleanup"); } }
        trace(g());
        try { try { throw {code: 7}; } finally { trace("inner finally"); } } catch (err:Object) { trace(err.code); }
        for (var i = 0; i < 3; i++) { try { if (i == 1) throw i; trace("i" + i); } catch (n) { trace("c" + n); } finally { trace("f" + i); } }
        function Oops(m) { this.m = m; }
        try { throw new Oops("typed"); } catch (x) { if (x instanceof Oops) trace(x.m); })",
     "1|caught big 5|finally|cleanup|from try|inner finally|7|i0|f0|c1|f1|i2|f2|typed"},
};

// Shift counts are taken modulo 32, so 1 << 33 is 1 << 1, or 2. An unsigned shift reads the bits
// as unsigned, so -1 >>> 0 is 4294967295 and -16 >>> 28 is 15. For precedence, 1 | 2 ^ 3 & 5 goes
// 3 & 5 = 1, 2 ^ 1 = 3, 1 | 3 = 3, and 4 & 4 == 4 is 4 & true, which is 0. The comma loop passes
// through 0,10 and 3,7 and stops at 6,4.
const RunCase kOperators[] = {
    {"bit operators on 32-bit integers",
     R"(trace(6 & 3); trace(6 | 3); trace(6 ^ 3); trace(~5); trace(~-1); trace(0xFFFFFFFF & 0xFF); trace(1.9 | 0);)",
     "2|7|5|-6|0|255|1"},
    {"shifts, signed and unsigned",
     R"(trace(1 << 4); trace(-16 >> 2); trace(-16 >>> 28); trace(1 << 33); trace(0x80000000 >> 31); trace(-1 >>> 0);)",
     "16|-4|15|2|-1|4294967295"},
    {"compound bit assignments, on names and members",
     R"(var a = 12; a &= 10; var b = 1; b |= 6; var c = 5; c ^= 1; var d = 1; d <<= 3; var e = -8; e >>= 1; var f = -8; f >>>= 29;
        var o = {m: 3}; o.m <<= 2; o["m"] |= 1; trace(a + " " + b + " " + c + " " + d + " " + e + " " + f + " " + o.m);)",
     "8 7 4 8 -4 7 13"},
    {"precedence: shift over comparison, & over ^ over |, all under equality's neighbours",
     R"(trace(1 << 2 + 1); trace(1 | 2 ^ 3 & 5); trace(4 & 4 == 4); trace(2 < 1 << 2);)", "8|3|0|true"},
    {"instanceof walks the prototype chain",
     R"(function A() {} function B() {} B.prototype = new A(); var b = new B();
        trace(b instanceof B); trace(b instanceof A); trace(new A() instanceof B); trace(5 instanceof A);)",
     "true|true|false|false"},
    {"in finds own and inherited members, by their name as a string",
     R"(function P() {} P.prototype.inherited = 1; var o = new P(); o.own = 2; var arr = [5];
        trace("own" in o); trace("inherited" in o); trace("missing" in o); trace(0 in arr); trace(("k" in {k: 1}) && true);)",
     "true|true|false|true|true"},
    {"delete removes members and variables, and says whether it did",
     R"(var o = {a: 1, b: 2}; trace(delete o.a); trace(o.a); var k = "b"; trace(delete o[k]); trace(delete o.none);
        v = 3; trace(delete v); trace(typeof v);)",
     "true|undefined|true|false|true|undefined"},
    {"the comma operator: each part in turn, the value of the last",
     R"(var i, j; for (i = 0, j = 10; i < j; i += 3, j -= 3) {} trace(i + "," + j); var x = (1, 2, 3); trace(x);)",
     "6,4|3"},
    {"void and escapes",
     R"(trace(void 0); trace("\x41\x62\x20\xE9"); trace("\u0041\x41"); trace(length("\x7F" + "a"));)",
     "undefined|Ab \xC3\xA9|AA|2"},
};

// Results that vary, of getTimer and random, are tested by type and range only. substring counts
// from 1, takes a start of 0 as 1, and runs to the end for a count of -1; int cuts towards zero,
// so -3.7 gives -3. The multi-byte string is 4 characters long, though its UTF-8 form has 8 bytes.
// One expected string is split before its "a" because C++ would otherwise read that letter as
// another digit of the hex escape \x87.
const RunCase kGlobalFunctions[] = {
    {"getTimer counts milliseconds (a timer no longer shows NaN)",
     R"(var t = getTimer(); trace(typeof t); trace(t >= 0); trace(t / 1000 == t / 1000))", "number|true|true"},
    {"random(n) gives a whole number from 0 to n - 1",
     R"(var ok = true; for (var i = 0; i < 50; i++) { var r = random(3); if (r < 0 || r > 2 || r != int(r)) ok = false; }
        trace(ok); trace(random(0));)",
     "true|0"},
    {"int, chr, ord, length, substring",
     R"(trace(int(3.7)); trace(int(-3.7)); trace(int("12.5")); trace(chr(65) + chr(233)); trace(ord("a")); trace(ord("\xE9"));
        trace(length("hello")); trace(substring("hello", 2, 3)); trace(substring("hello", 4, -1)); trace(substring("hello", 0, 2));)",
     "3|-3|12|A\xC3\xA9|97|233|5|ell|lo|he"},
    {"the multi-byte string functions count characters",
     R"(var s = "\u4E2D\u6587ab"; trace(mblength(s)); trace(mbsubstring(s, 2, 2)); trace(mbord(s)); trace(mbchr(0x6587));)",
     "4|\xE6\x96\x87"
     "a|20013|\xE6\x96\x87"},
    {"eval and set reach variables by a name made at run time",
     R"(var n = 2; set("item" + n, "two"); trace(item2); trace(eval("item" + n)); var r = set("z", 5); trace(r + z);)",
     "two|two|10"},
    {"getProperty and setProperty by the property's name",
     R"(var clip = {_x: 10, _name: "clip"}; setProperty(clip, _x, 25); setProperty("clip", _alpha, 50);
        trace(getProperty(clip, _x)); trace(getProperty("clip", _alpha)); trace(targetPath(_root)); trace(targetPath(clip));)",
     "25|50|_level0|_level0.clip"},
    {"a function of the file's own with a built-in's name is the file's",
     R"(function random(n) { return "mine " + n; } trace(random(4)); var length = function (s) { return 0; }; trace(length("abc"));)",
     "mine 4|0"},
    {"statement built-ins used as values give undefined", R"(trace(typeof stop()); trace(typeof gotoAndStop(2));)",
     "undefined|undefined"},
};

TEST(CompilerConstructs, StatementsRunAsInFlash) {
  // The joined source is a temporary that lives until the whole call expression ends, so c_str()
  // stays valid while ExpectTraces runs. A RunCase kept for later would point at freed text.
  for (const auto& c : kStatements) ExpectTraces({c.name, (std::string(kSortedKeys) + c.source).c_str(), c.traces});
}

TEST(CompilerConstructs, OperatorsRunAsInFlash) {
  for (const auto& c : kOperators) ExpectTraces(c);
}

// These functions give results or change variables that a program can trace. Those that need a
// stage are checked below by the requests they leave.
TEST(CompilerConstructs, GlobalFunctionsAreTheirActions) {
  for (const auto& c : kGlobalFunctions) ExpectTraces(c);
}

// The global functions that ask the player to do something: what each asks, with its operands
// in the order the player takes them.
TEST(CompilerConstructs, GlobalFunctionsAskThePlayer) {
  // Frames written as constants count from 0 in the byte code, so gotoAndStop(5) gives GotoFrame
  // 4; a frame known only at run time goes through GotoFrame2 with its number as given. In
  // GetURL2, 0x40 marks a clip as target, 0x80 loads variables, and 1 or 2 stands for GET or POST,
  // so loading variables into _root is 0xc0. Unloading is loading an empty address, hence the
  // double space. Clip depths are offset by 16384: depth 1 becomes 16385.
  const std::pair<const char*, const char*> cases[] = {
      {"gotoAndStop(5); gotoAndPlay(\"intro\"); var f = 3; gotoAndPlay(f); gotoAndStop(\"x\" + f);",
       "GotoFrame 4|GoToLabel intro|GotoFrame2 play 3|GotoFrame2 stop x3"},
      {"gotoAndPlay(1); nextFrame(); prevFrame(); call(\"sub\");", "GotoFrame 0|NextFrame|PrevFrame|Call sub"},
      {"getURL(\"http://a/\"); getURL(\"http://b/\", \"_blank\"); var u = \"c\"; getURL(u, \"_self\"); "
       "getURL(\"d\", \"_top\", \"POST\");",
       "GetURL http://a/ |GetURL http://b/ _blank|GetURL2 0x00 c _self|GetURL2 0x02 d _top"},
      {"loadMovie(\"m.swf\", \"holder\"); loadMovie(\"m.swf\", \"holder\", \"GET\"); loadVariables(\"v.txt\", _root); "
       "loadMovieNum(\"n.swf\", 2); var l = 3; loadVariablesNum(\"w.txt\", l); unloadMovie(\"holder\"); "
       "unloadMovieNum(1);",
       "GetURL2 0x40 m.swf holder|GetURL2 0x41 m.swf holder|GetURL2 0xc0 v.txt [object Object]|GetURL2 0x00 n.swf "
       "_level2|GetURL2 0x80 w.txt _level3|GetURL2 0x40  holder|GetURL2 0x00  _level1"},
      {"duplicateMovieClip(\"ball\", \"ball2\", 1); var d = 2; duplicateMovieClip(\"ball\", \"ball3\", d); "
       "removeMovieClip(\"ball2\");",
       "CloneSprite ball ball2 16385|CloneSprite ball ball3 16386|RemoveSprite ball2"},
      {"startDrag(\"knob\"); startDrag(\"knob\", true); startDrag(\"knob\", false, 1, 2, 3, 4); stopDrag();",
       "StartDrag knob 0|StartDrag knob true|StartDrag knob false 1 2 3 4|EndDrag"},
      {"toggleHighQuality(); stopAllSounds(); fscommand(\"quit\"); var a = \"x\"; fscommand(\"exec\", a);",
       "ToggleQuality|StopSounds|GetURL FSCommand:quit |GetURL2 0x00 FSCommand:exec x"},
  };
  for (const auto& [source, requests] : cases) {
    SCOPED_TRACE(source);
    // A new machine for each program, so its requests start out empty.
    Machine machine;
    machine.RunFrameScript(ScriptOfCompiledMovie(source));
    EXPECT_EQ(Joined(machine.requests()), requests);
  }
}

// The byte code of the constructs is what the authoring tool writes for them.
TEST(CompilerConstructs, ByteCodeIsWhatTheAuthoringToolWrites) {
  // Each list holds pieces of the listing in the order they must appear, not the whole listing.
  // The for-in loop takes names off the stack until it meets the null that ends them, keeping each
  // in register 0 for the assignment to k. There is no action for ~, so it is written as an
  // exclusive or with 4294967295. A member is removed by Delete and a plain name by Delete2, and
  // as statements both drop their result with Pop. Property 6 is _alpha.
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"for (k in o) {}",
       {"GetVariable", "Enumerate2", "StoreRegister r:0", "Push null", "Equals2", "If", "Push \"k\" r:0", "SetVariable",
        "Jump"}},
      {"x = ~y;", {"Push 4294967295", "BitXor"}},
      {"delete o.a; delete v;", {"Push \"a\"", "Delete", "Pop", "Push \"v\"", "Delete2", "Pop"}},
      {"try { f(); } catch (e) { g(); } finally { h(); }", {"Try try", "catch \"e\"", "finally"}},
      {"throw 1;", {"Push 1", "Throw"}},
      {"x = getTimer() + random(5) + int(y);", {"GetTime", "RandomNumber", "ToInteger"}},
      {"x = getProperty(c, _alpha);", {"Push 6", "GetProperty"}},
      {"trace(ord(\"a\") + chr(66) + mbord(\"c\") + mbchr(68) + length(s) + mblength(s));",
       {"CharToAscii", "AsciiToChar", "MBCharToAscii", "MBAsciiToChar", "StringLength", "MBStringLength"}},
      {"x = targetPath(this) + substring(s, 1, 2) + mbsubstring(s, 1, 2);",
       {"TargetPath", "StringExtract", "MBStringExtract"}},
  };
  for (const auto& [source, lines] : cases) {
    SCOPED_TRACE(source);
    std::string listing = DisassembleActions(ScriptOfCompiledMovie(source));
    size_t at = 0;
    for (const char* line : lines) {
      // Searches from the start of the previous match, so two different pieces may stand on one
      // line, but a piece repeated directly after itself would match the same place again.
      size_t found = listing.find(line, at);
      // Stops the test at the first missing piece, as there is no position to search on from. The
      // message prints the whole listing to show what was written instead.
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << listing;
      at = found;
    }
  }
}

// Gives the text of all errors, one per line with no newline after the last, or an empty string if
// the source compiles. Exceptions other than CompileError pass through to the test.
std::string ErrorsOf(const std::string& source) {
  try {
    CompileMovie(source, "t.as");
  } catch (const CompileError& e) {
    return e.what();
  }
  return "";
}

TEST(CompilerConstructs, ReportsEveryErrorOfAFileInOneRun) {
  EXPECT_EQ(ErrorsOf("var a = ;\nvar ok = 1;\nx = 1 # 2;\nwhile (a) { break; }\nbreak;\n"
                     "function f() {\n  var b = );\n  return 1;\n}\nreturn 2;\ntrace(\"\\q\");\n"),
            "t.as:1: error: expected an expression but found ';'\n"
            "t.as:3: error: unexpected character '#'\n"
            "t.as:5: error: 'break' outside a loop or switch\n"
            "t.as:7: error: expected an expression but found ')'\n"
            "t.as:10: error: 'return' outside a function\n"
            "t.as:11: error: unknown escape '\\q'");
  std::string many;
  // Thirty bad lines, more than the compiler will report.
  for (int i = 1; i <= 30; ++i) many += "x = ;\n";
  std::string errors = ErrorsOf(many);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 20) << errors;
  EXPECT_NE(errors.find("t.as:20: error: too many errors; stopping here"), std::string::npos) << errors;
}

TEST(CompilerConstructs, WarnsOfAMistypedGlobalFunction) {
  // A warning needs an unknown name that is close to a built-in one. parseInteger and rnd are too
  // far from any to bring a warning, a function defined in the file is known, and o.gettimer() is
  // a member call, not a call of a global function.
  const std::pair<const char*, const char*> cases[] = {
      {"var t = gettimer();",
       "t.as:1: warning: 'gettimer' is not defined in this file nor a global function; did you "
       "mean 'getTimer'?"},
      {"\ngotoAndPaly(3);",
       "t.as:2: warning: 'gotoAndPaly' is not defined in this file nor a global function; did "
       "you mean 'gotoAndPlay'?"},
      {"x = parseInteger(\"4\");", ""},
      {"x = parsint(\"4\");",
       "t.as:1: warning: 'parsint' is not defined in this file nor a global function; did you "
       "mean 'parseInt'?"},
      {"function gettimer() { return 1; } x = gettimer();", ""},
      {"x = getTimer() + o.gettimer() + rnd(2);", ""},
  };
  for (const auto& [source, warning] : cases) {
    SCOPED_TRACE(source);
    std::vector<Diagnostic> warnings;
    // This overload hands the warnings to the caller; they do not keep the movie from compiling,
    // so nothing is thrown here.
    CompileMovie(source, "t.as", warnings);
    std::string text;
    // Joined without a separator, so a second, unexpected warning also breaks the comparison.
    for (const auto& w : warnings) text += w.Text();
    EXPECT_EQ(text, warning);
  }
  // A file with errors still tells of its warnings.
  try {
    CompileMovie("x = gettimer();\nbreak;", "t.as");
    // Reached only if CompileMovie returns, which would mean that the stray `break` was accepted.
    ADD_FAILURE() << "compiled without error";
  } catch (const CompileError& e) {
    // The message holds the error alone. The warning travels beside it in warnings(), with its own
    // line: 1, where the error has 2.
    EXPECT_STREQ(e.what(), "t.as:2: error: 'break' outside a loop or switch");
    ASSERT_EQ(e.warnings().size(), 1u);
    EXPECT_EQ(e.warnings()[0].line, 1);
  }
}

}  // namespace
}  // namespace gk::test
