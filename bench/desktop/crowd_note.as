//#swf version=8 width=100 height=100 fps=24 background=#FFFFFF
//#circle 50 50 40 #F5C542
//
// A note of the crowd benchmark: once it plays it counts itself in bench.ini (Played) and
// closes its window Hold milliseconds later, as a note a user glances at and throws away.

var played = GK.IniReadInteger("bench.ini", "Bench", "Played", 0);
GK.IniWriteInteger("bench.ini", "Bench", "Played", played + 1);
var hold = GK.IniReadInteger("bench.ini", "Bench", "Hold", 2500);
var closer = setInterval(function () {
    clearInterval(closer);
    var closed = GK.IniReadInteger("bench.ini", "Bench", "Closed", 0);
    GK.IniWriteInteger("bench.ini", "Bench", "Closed", closed + 1);
    GK.Close();
}, hold);
