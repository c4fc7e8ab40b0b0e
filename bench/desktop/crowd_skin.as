//#swf version=8 width=100 height=100 fps=24 background=#30A060
//
// The skin of the crowd benchmark (bench/desktop/crowd). A left click opens transparent windows
// playing crowd_note.swf as bench.ini asks: Count windows, all at once when Period is 0, else
// one every Period milliseconds. Each opening is counted in bench.ini (Opened). With Pulse
// above 0 the skin calls the host every Pulse milliseconds, as a clock or a meter does, and
// writes the longest stop between two of those calls in the 8 s after the click (MaxPause, ms).

GK.SetSize(100, 100);
GK.MoveTo(20, 20);

var count = GK.IniReadInteger("bench.ini", "Bench", "Count", 10);
var period = GK.IniReadInteger("bench.ini", "Bench", "Period", 0);
var opened = 0;
var timer = 0;
var pulse = GK.IniReadInteger("bench.ini", "Bench", "Pulse", 0);
var clickedAt = -1;
var lastBeat = -1;
var maxPause = 0;

function beat() {
    GK.LoadValue("beat");
    var now = getTimer();
    if (clickedAt < 0) return;
    if (lastBeat >= 0 && now - lastBeat > maxPause) maxPause = now - lastBeat;
    lastBeat = now;
    if (now - clickedAt >= 8000) {
        GK.IniWriteInteger("bench.ini", "Bench", "MaxPause", maxPause);
        clickedAt = -1;
    }
}
if (pulse > 0) setInterval(beat, pulse);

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
    clickedAt = getTimer();
    lastBeat = clickedAt;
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
