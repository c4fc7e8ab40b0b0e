// The ActionScript compiler: programs run in the test AVM1 machine give the results the
// language promises; the byte code follows the player's calling conventions; what the
// compiler does not accept is reported with file and line.

#include <gtest/gtest.h>

#include <sstream>

#include "avm1_machine.h"
#include "compile_and_run.h"
#include "swf/errors.h"
#include "swf/disassembler.h"

namespace gk::test {
using namespace swf;  // the tool chain under test
namespace {

// Compiles the source, runs it as a frame script in a machine of its own, so no variable carries
// over between calls, and joins the traced lines with '|'. The expected strings of kPrograms are
// written in that form.
std::string RunTraces(const std::string& source) {
  Bytes script = ScriptOfCompiledMovie(source);
  Machine machine;
  machine.RunFrameScript(script);
  std::string out;
  // The separator depends on whether any text has been collected, not on the line's position: the
  // traces "a" and "" give "a|", but "" and "a" give just "a". A program whose first trace is
  // empty therefore cannot be told from one that lacks that trace.
  for (const auto& line : machine.traces()) out += (out.empty() ? "" : "|") + line;
  return out;
}

// One program and all it must trace, joined as RunTraces joins it. A traced text that itself holds
// '|' would look like two traces.
struct ProgramCase {
  const char* name;
  const char* source;
  const char* traces;
};

// Each expected string was worked out from the language's rules. In "arithmetic", 8 / 4 % 3 goes
// left to right, 2 % 3 = 2, so the first trace is 1 + 6 - 2 = 5. In "objects", p.x becomes 2 + 10
// = 12 and p.y becomes 3 * 2 + 1 = 7, which makes the sum 19. In "numbers", 3000000000 does not
// fit a signed 32-bit integer, so it must reach the byte code in a wider form. In "logic
// short-circuits", the counter n shows whether the right operand ran at all.
const ProgramCase kPrograms[] = {
    {"arithmetic", "trace(1 + 2 * 3 - 8 / 4 % 3); trace((1 + 2) * 3); trace(7 % 4);", "5|9|3"},
    {"numbers", "trace(1.5); trace(-0.25); trace(3000000000); trace(-2147483648); trace(0x1F); trace(.5);",
     "1.5|-0.25|3000000000|-2147483648|31|0.5"},
    {"concatenation", R"(trace("a" + 1 + 2); trace(1 + 2 + "a"); trace("q\"\t\u00e9" + 'x');)",
     "a12|3a|q\"\t\xC3\xA9x"},
    {"comparisons",
     R"(trace(1 < 2); trace(2 <= 2); trace(3 > 4); trace(3 >= 4); trace(1 == "1"); trace(1 === "1");
        trace(null == undefined); trace(null !== undefined); trace(1 != 2); trace("b" > "a");)",
     "true|true|false|false|true|false|true|true|true|true"},
    {"logic short-circuits",
     R"(var n = 0; function bump() { n++; return true; }
        trace(0 || "x"); trace(0 && bump()); trace(n); trace("y" && bump()); trace(n); trace(!0); trace(!"s");)",
     "x|0|0|true|1|true|false"},
    {"control flow",
     R"(var s = "";
        for (var i = 0; i < 6; i++) { if (i == 1) continue; if (i == 4) break; s += i; }
        var k = 3; while (k > 0) k -= 1;
        trace(s + "/" + k);
        if (k) trace("no"); else if (s == "023") trace("yes"); else trace("no");)",
     "023/0|yes"},
    {"functions, hoisting and closures",
     R"(trace(twice(4));
        function twice(x) { return add(x, x); }
        function add(a, b) { return a + b; }
        var make = function (base) { var offset = 1; return function (d) { return base + d + offset; }; };
        trace(make(10)(5)); function nothing() { return; } trace(nothing());)",
     "8|16|undefined"},
    {"objects, arrays, new and this",
     R"(function Point(x, y) { this.x = x; this.y = y; }
        Point.prototype.sum = function () { return this.x + this.y; };
        var p = new Point(2, 3);
        p.x += 10; p["y"] *= 2; p.y++;
        var o = {a: 1, "b c": [4, 5, 6], nested: {deep: "d"}};
        trace(p.sum()); trace(o["b c"][1] + o.a); trace(o["b c"].length); trace(o.nested.deep);)",
     "19|6|3|d"},
    {"typeof and unary operators",
     R"(trace(typeof 1); trace(typeof "s"); trace(typeof undefined); trace(typeof missing); trace(typeof null);
        trace(typeof {}); trace(typeof function () {}); trace(-(2 - 5)); trace(+"4" + 1); var m = 2; trace(-m);)",
     "number|string|undefined|undefined|null|object|function|3|5|-2"},
    {"assignment values and increments",
     R"(var a; var b; a = b = 4; var i = 1; var j = i++; var k = ++i; var o = {n: 5}; var q = o.n--;
        trace(a + b); trace(j + "," + k + "," + i); trace(q + "," + o.n);)",
     "8|1,3,3|5,4"},
    {"global, root and this",
     R"(_global.g = 5; trace(g); _root.r = 6; trace(r); trace(this == _root); var t = 7; trace(_root.t);)",
     "5|6|true|7"},
    {"conditional operator", R"(var x = 5; trace(x > 3 ? "big" : "small"); trace(x < 3 ? 1 : x < 6 ? 2 : 3);)",
     "big|2"},
};

TEST(Compiler, ProgramsComputeWhatTheySay) {
  for (const auto& c : kPrograms) {
    // Names the failing program in the report, since the comparison alone shows only two joined
    // strings.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunTraces(c.source), c.traces);
  }
}

// Checks the machine's stopped state after the script has run. What the trace after stop() yields
// is not looked at here.
TEST(Compiler, FrameScriptCanStopTheTimeline) {
  Bytes script = ScriptOfCompiledMovie("stop(); trace(1);");
  Machine machine;
  machine.RunFrameScript(script);
  EXPECT_TRUE(machine.stopped());
}

// Listing without offsets, one action per line.
std::string Listing(const std::string& source) {
  // Works on the text of the disassembler, so the tests below pin its wording as well as the
  // compiler's choice of actions.
  std::istringstream in(DisassembleActions(ScriptOfCompiledMovie(source)));
  std::string out;
  // The first eight characters of each line are the offset column. Indentation inside a function
  // body comes after it and is kept, which is why expected body lines start with two spaces. A
  // line shorter than eight characters would make substr throw std::out_of_range.
  for (std::string line; std::getline(in, line);) out += line.substr(8) + "\n";
  return out;
}

// Arguments are pushed last first, then their count, then the function name (CallFunction,
// NewObject) or the object and the method name (CallMethod, NewMethod). Calls leave their
// result, which a statement pops.
TEST(Compiler, CallsFollowThePlayersCallingConventions) {
  // The pool lists strings in the order the code first uses them: "a" comes before "f" because
  // arguments are pushed before the function name, and the later a.B reuses that entry.
  // Neighbouring pushes share one Push action, so "Push 2 1 \"o\"" is the argument 2, the count 1
  // and the name of the object for GetVariable to fetch. The method name must follow GetVariable,
  // as CallMethod takes it from the top of the stack.
  EXPECT_EQ(Listing(R"(f(1, "a"); o.m(2); new C(3); new a.B();)"),
            "ConstantPool \"a\" \"f\" \"o\" \"m\" \"C\" \"B\"\n"
            "Push \"a\" 1 2 \"f\"\n"
            "CallFunction\n"
            "Pop\n"
            "Push 2 1 \"o\"\n"
            "GetVariable\n"
            "Push \"m\"\n"
            "CallMethod\n"
            "Pop\n"
            "Push 3 1 \"C\"\n"
            "NewObject\n"
            "Pop\n"
            "Push 0 \"a\"\n"
            "GetVariable\n"
            "Push \"B\"\n"
            "NewMethod\n"
            "Pop\n"
            "End\n");
}

TEST(Compiler, ExternalInterfaceCallsReachTheClassThroughItsPackages) {
  const std::string expected =
      "ConstantPool \"h\" \"w\" \"SetSize\" \"flash\" \"external\" \"ExternalInterface\" \"call\"\n"
      "Push \"h\"\n"
      "GetVariable\n"
      "Push \"w\"\n"
      "GetVariable\n"
      "Push \"SetSize\" 3 \"flash\"\n"
      "GetVariable\n"
      "Push \"external\"\n"
      "GetMember\n"
      "Push \"ExternalInterface\"\n"
      "GetMember\n"
      "Push \"call\"\n"
      "CallMethod\n"
      "Pop\n"
      "End\n";
  // Both spellings must give the same listing: the import adds no action of its own and only lets
  // the short name stand for the full path. Only "flash" is looked up as a variable; the names
  // after it are members of what the lookup returned, hence GetMember.
  EXPECT_EQ(Listing(R"(flash.external.ExternalInterface.call("SetSize", w, h);)"), expected);
  EXPECT_EQ(Listing("import flash.external.ExternalInterface;\n"
                    R"(ExternalInterface.call("SetSize", w, h);)"),
            expected);
}

TEST(Compiler, FunctionsAreDefinedWithTheirParameters) {
  // One pool at the head of the script serves the function bodies too, so "c" from inside f comes
  // first in it. The names "f" and "b" are missing from the pool because DefineFunction carries
  // its name and parameters itself and the body never uses b. A named function leaves nothing on
  // the stack and needs no Pop, while the unnamed one leaves its value for SetVariable, with "g"
  // already pushed below it.
  EXPECT_EQ(Listing("function f(a, b) { var c = a; return c; } g = function () {};"),
            "ConstantPool \"c\" \"a\" \"g\"\n"
            "DefineFunction \"f\" (a, b) {\n"
            "  Push \"c\" \"a\"\n"
            "  GetVariable\n"
            "  DefineLocal\n"
            "  Push \"c\"\n"
            "  GetVariable\n"
            "  Return\n"
            "}\n"
            "Push \"g\"\n"
            "DefineFunction \"\" () {\n"
            "}\n"
            "SetVariable\n"
            "End\n");
}

// loadMovieNum(url, level) loads into the level as Flash does: GetURL2 with the target
// "_levelN", built at run time when the level is not a number in the source.
TEST(Compiler, LoadMovieNumTargetsALevel) {
  // The literal level 0 is folded into the single string "_level0", while the variable n needs
  // GetVariable and Add2 to append its value to "_level". Unlike the calls above, GetURL2 leaves
  // no result, so no Pop follows it.
  EXPECT_EQ(Listing(R"(loadMovieNum(u, 0); loadMovieNum("b.swf", n);)"),
            "ConstantPool \"u\" \"_level0\" \"b.swf\" \"_level\" \"n\"\n"
            "Push \"u\"\n"
            "GetVariable\n"
            "Push \"_level0\"\n"
            "GetURL2 flags 0x00\n"
            "Push \"b.swf\" \"_level\" \"n\"\n"
            "GetVariable\n"
            "Add2\n"
            "GetURL2 flags 0x00\n"
            "End\n");
}

// A source that must be refused and the whole text of the error, including the file name and the
// line, counted from 1.
struct ErrorCase {
  const char* source;
  const char* message;
};

const ErrorCase kErrors[] = {
    {"var x = 1;\nclass Foo {}", "t.as:2: error: 'class' is not supported by this compiler"},
    {"x = ;", "t.as:1: error: expected an expression but found ';'"},
    {"var s = \"abc;\n", "t.as:1: error: unterminated string"},
    {"\r\n\r\nx = 1 @ 2;", "t.as:3: error: unexpected character '@'"},
    {"x = 1 y = 2;", "t.as:1: error: expected ';' but found 'y'"},
    {"while (1) {}\nbreak;", "t.as:2: error: 'break' outside a loop or switch"},
    {"return 1;", "t.as:1: error: 'return' outside a function"},
    {"stop(1);", "t.as:1: error: stop() takes no arguments"},
    {"trace();", "t.as:1: error: trace() takes exactly one argument"},
    {"loadMovieNum(\"a.swf\");", "t.as:1: error: loadMovieNum() takes a URL and a level"},
    {"1 = 2;", "t.as:1: error: cannot assign to this expression"},
    {"f() += 1;", "t.as:1: error: cannot assign to this expression"},
    {"with (o) {}", "t.as:1: error: 'with' is not supported by this compiler"},
    {"tellTarget(\"a\") {}", "t.as:1: error: 'tellTarget' is not supported by this compiler"},
    {"nextScene();", "t.as:1: error: nextScene() is not supported by this compiler (its movies have one scene)"},
    {"try { x(); } catch (e) {} catch (f) {}",
     "t.as:1: error: only one 'catch' per 'try' is supported; test the error's class with instanceof inside it"},
    {"try { x(); }", "t.as:1: error: 'try' needs 'catch' or 'finally'"},
    {"for (o.k in o) {}", "t.as:1: error: the variable of 'for ... in' must be a name"},
    {"x = 1 # 2;", "t.as:1: error: unexpected character '#'"},
    {"while (1) { continue nowhere; }", "t.as:1: error: no enclosing statement has the label 'nowhere'"},
    {"a: { continue a; }", "t.as:1: error: 'continue a' names a statement that is not a loop"},
    {"switch (1) { case 1: continue; }", "t.as:1: error: 'continue' outside a loop"},
    {"x = delete 1;", "t.as:1: error: 'delete' needs a variable or a member such as a.b or a[k]"},
    {"x = getProperty(a, _nothing);", "t.as:1: error: expected a movie clip property such as _x, _alpha or _visible"},
    {"getURL(\"a\", \"_self\", \"PUT\");", "t.as:1: error: the method must be \"GET\" or \"POST\""},
    {"x = substring(\"abc\", 1);", "t.as:1: error: substring() takes a string, an index and a count"},
    {"x = \"\\xZZ\";", "t.as:1: error: bad \\x escape"},
    {"while (1) { try { break; } finally {} }",
     "t.as:1: error: 'break' cannot leave a try, catch or finally block (players go on after the try statement "
     "instead); set a flag and break after the block"},
    {"x = \"a\\x00\";", "t.as:1: error: a string cannot hold the character 0 (strings in a movie end there)"},
    {"function f() {\n  x = 1;\n", "t.as:3: error: missing '}' at the end of the function"},
    {"/* open\n", "t.as:1: error: unterminated comment"},
    {"var function = 1;", "t.as:1: error: 'function' cannot be used as a variable name"},
    {"import a.*;", "t.as:1: error: wildcard imports are not supported; import the class by name"},
    {"x = new (f());", "t.as:1: error: 'new' needs a class name or a member such as a.b"},
    {"//#rect 1 2 3 #FF0000", "t.as:1: error: //#rect needs X Y WIDTH HEIGHT #RRGGBB"},
    {"\n//#circle 1 2 3 red", "t.as:2: error: colour must look like #RRGGBB, not 'red'"},
    {"//#swf version=8 size=3", "t.as:1: error: unknown //#swf setting 'size'"},
    {"//#swf fps=0", "t.as:1: error: fps must be above 0 and below 256"},
    {"//#bogus", "t.as:1: error: unknown directive '//#bogus' (known: swf, rect, circle)"},
};

TEST(Compiler, ReportsWhatItDoesNotAcceptWithFileAndLine) {
  for (const auto& c : kErrors) {
    SCOPED_TRACE(c.source);
    try {
      // The second argument is the file name that the messages begin with; nothing is read from a
      // file of that name.
      CompileMovie(c.source, "t.as");
      // Reached only if the compiler accepted the source. The failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << "compiled without error";
    } catch (const CompileError& e) {
      // Both sides are C strings, so EXPECT_EQ would compare their addresses instead of their
      // text.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Constructs that nest, `depth` levels deep, on the second line.
std::vector<std::string> NestedSources(int depth) {
  auto nested = [&](const std::string& start, const std::string& open, const std::string& close) {
    return "var a = 1;\n" + start + Repeat(open, depth) + "1" + Repeat(close, depth) + ";\n";
  };
  // Some forms nest without brackets. Where the start is "x = a", the 1 that the lambda inserts
  // joins the name, giving "x = a1[0][0]" and "x = a1.b.b". These chains and "1 + 1 + 1" grow to
  // the right of their first operand, yet must meet the same limit as the bracketed forms.
  return {nested("x = ", "[", "]"),
          nested("x = ", "(", ")"),
          nested("", "{", "}"),
          nested("", "if (a) ", ""),
          nested("x = ", "{k: ", "}"),
          nested("x = ", "!", ""),
          nested("x = ", "a = ", ""),
          nested("x = ", "a ? 1 : ", ""),
          nested("x = ", "f(", ")"),
          nested("x = a", "", "[0]"),
          nested("x = a", "", ".b"),
          nested("x = ", "", " + 1"),
          nested("x = ", "function() { return ", "; }")};
}

TEST(Compiler, DeepNestingIsReportedAtItsLine) {
  // 3000 levels is far past the limit of 200, and each form must end in the reported error rather
  // than use up the stack of the compiler.
  for (const auto& source : NestedSources(3000)) {
    // The sources run to thousands of characters; the first 40 are enough to tell the forms apart.
    SCOPED_TRACE(source.substr(0, 40));
    try {
      CompileMovie(source, "t.as");
      ADD_FAILURE() << "compiled without error";
    } catch (const CompileError& e) {
      EXPECT_STREQ(e.what(), "t.as:2: error: nested more than 200 levels deep");
    }
  }
  // The other side of the limit: 60 levels must compile in every form. A form that used up three
  // counted levels per nesting would still fit, at 180 of 200. The exact boundary is not tested.
  for (const auto& source : NestedSources(60)) {
    SCOPED_TRACE(source.substr(0, 40));
    EXPECT_NO_THROW(CompileMovie(source, "t.as"));
  }
}

TEST(Compiler, ByteCodeLimitsAreReportedAtTheirConstruct) {
  std::string statements;
  // The count only has to be large enough: even at six bytes a statement, 12000 of them come to
  // 72000 bytes, above both limits tested here.
  for (int i = 0; i < 12000; ++i) statements += "x = 1;\n";
  const std::pair<std::string, std::string> cases[] = {
      {"var a;\nfunction f() {\n" + statements + "}\n",
       "t.as:2: error: function body longer than 65535 bytes of byte code"},
      {"var a;\nwhile (a) {\n" + statements + "}\n", "t.as:2: error: jump farther than 32 KB of byte code"},
  };
  for (const auto& [source, message] : cases) {
    try {
      CompileMovie(source, "t.as");
      ADD_FAILURE() << "compiled without error";
    } catch (const CompileError& e) {
      // The message is a std::string here, so EXPECT_EQ compares the text.
      EXPECT_EQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace gk::test
