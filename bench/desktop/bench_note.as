//#swf version=8 width=100 height=100 fps=24 background=#FFFFFF
//#circle 50 50 40 #F5C542
//
// A movie in one of the benchmark's extra windows: it counts itself in bench.ini once it plays.

var opened = GK.IniReadInteger("bench.ini", "Bench", "Opened", 0);
GK.IniWriteInteger("bench.ini", "Bench", "Opened", opened + 1);
