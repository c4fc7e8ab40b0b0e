//#swf version=8 width=100 height=100 fps=24 background=#30A060
//
// The skin of the crowd benchmark (bench/desktop/crowd). A left click opens transparent windows
// playing crowd_note.swf as bench.ini asks: Count windows, all at once when Period is 0, else
// one every Period milliseconds. Each opening is counted in bench.ini (Opened).

GK.SetSize(100, 100);
GK.MoveTo(20, 20);

var count = GK.IniReadInteger("bench.ini", "Bench", "Count", 10);
var period = GK.IniReadInteger("bench.ini", "Bench", "Period", 0);
var opened = 0;
var timer = 0;

function openOne() {
    GK.NewWindowTransparent("n" + opened, 150 + 23 * (opened % 20), 150 + 17 * (opened % 20), 100, 100, "crowd_note.swf");
    opened++;
    GK.IniWriteInteger("bench.ini", "Bench", "Opened", opened);
    if (opened >= count && timer != 0) {
        clearInterval(timer);
        timer = 0;
    }
}
function openWindows() {
    GK.IniWriteString("bench.ini", "Bench", "Opening", "1");
    if (period <= 0) {
        while (opened < count) openOne();
    } else {
        openOne();
        timer = setInterval(openOne, period);
    }
}
GK.addCallback("openWindows", null, openWindows);
GK.AddListenLClick("openWindows");
GK.IniWriteString("bench.ini", "Bench", "Started", "1");
