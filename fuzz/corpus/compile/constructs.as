//#swf version=8
// The constructs beyond the basics: switch, do-while, for-in, labels, try/catch/finally,
// bit, word and comma operators, escapes and Flash's global functions.
var o = {a: 1, b: 2};
outer: for (var k in o) {
  switch (o[k] & 3) {
    case 1: trace(k); break;
    case "2": continue outer;
    default: break outer;
  }
}
var n = 0, m = 8;
do { n++; m >>>= 1; m ^= ~n << 2; } while (n < 3 && !("z" in o));
try { if (o instanceof Object) throw "\x41"; } catch (e) { delete o.a; } finally { n = (n, void 0); }
trace(getTimer() + random(3) + int(2.5) + chr(66) + ord("c") + length("abc") + substring("abcd", 2, 2));
trace(mbchr(20013) + mbord("\u4E2D") + mblength("ab") + mbsubstring("abc", 1, 1) + eval("n") + set("q", 1));
setProperty("", _alpha, getProperty("", _x) + 1);
trace(targetPath(_root));
gotoAndStop(2); gotoAndPlay("go"); getURL("http://example.com/", "_blank"); loadMovie("a.swf", "holder", "GET");
duplicateMovieClip("a", "b", 1); removeMovieClip("b"); startDrag("b", true, 0, 0, 10, 10); stopDrag();
toggleHighQuality(); stopAllSounds(); fscommand("quit"); call(3); loadVariablesNum("v.txt", 0, "POST");
