//#swf version=8 width=20 height=20 compress=true
//#rect 0 0 10 10 #FF0000
//#circle 5 5 3 #00FF00
import flash.external.ExternalInterface;
var a = 1, b:Number = 2;
function f(x, y) { var z = x * y % 3; return z ? x : y; }
for (var i = 0; i < 3; i++) { if (i == 1) continue; a += f(i, [1, 2][i]); }
while (a > 0) { a -= 1; if (a === 2) break; }
var o = {k: "v", "s t": "u\n\u0041"};
o.k = o["s t"] + typeof a;
trace(!a && b || -a);
ExternalInterface.call("x", new Object(), function() { stop(); });
