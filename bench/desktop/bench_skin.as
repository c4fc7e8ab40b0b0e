//#swf version=8 width=100 height=100 fps=24 background=#3060C0
//
// The skin of the desktop benchmark (bench/desktop/run). Its first request marks the end of
// the start-up; then, once the program has settled (3 s on, when the spare page it starts after
// the skin has started too), it times batches of movie -> host -> movie round trips
// (GK.LoadValue) with the clock of Date and leaves the median per call in bench.ini; a left
// click opens the number of transparent windows that bench.ini asks for, each playing
// bench_note.swf.

GK.IniWriteString("bench.ini", "Bench", "Started", "1");
GK.SetSize(100, 100);
GK.MoveTo(20, 20);

GK.SaveValue("x", "a saved value of some thirty chars");
function timeRoundTrips() {
    clearInterval(settle);
    var per = 400;
    var batches = 25;
    var times = [];
    for (var b = 0; b < batches; b++) {
        var start = new Date();
        for (var i = 0; i < per; i++) {
            GK.LoadValue("x");
        }
        var end = new Date();
        times.push((end.getTime() - start.getTime()) * 1000 / per);
    }
    times.sort(function (p, q) { return p - q; });
    GK.IniWriteString("bench.ini", "Bench", "RoundTripMedianUs", String(times[Math.floor(batches / 2)]));
    GK.IniWriteString("bench.ini", "Bench", "RoundTripBestUs", String(times[0]));
    GK.IniWriteString("bench.ini", "Bench", "Ready", "1");
}
var settle = setInterval(timeRoundTrips, 3000);

var windows = GK.IniReadInteger("bench.ini", "Bench", "Windows", 5);
function openWindows() {
    for (var k = 0; k < windows; k++) {
        GK.NewWindowTransparent("w" + k, 150 + 40 * k, 150 + 30 * k, 100, 100, "bench_note.swf");
    }
}
GK.addCallback("openWindows", null, openWindows);
GK.AddListenLClick("openWindows");
