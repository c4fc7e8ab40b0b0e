//#swf version=8 width=160 height=160 fps=24 background=#FFFFFF
//#circle 80 80 72 #1B2440
//#circle 80 80 64 #2C4C84
//
// The demo skin: a round clock on a transparent stage. Drag it anywhere; click it and the
// clock's colour changes while a ring of dots counts the clicks (kept in demo.ini beside the
// program, so the count survives a restart). Right-click it, or choose "New note" in the tray
// menu, for a sticky note you type into, in a transparent window of its own (demo_note.swf).
// Notes keep their text and place in demo.ini and come back when the program starts again.

var colours = [0xF5C542, 0x5CD68A, 0xFF7A59, 0xB58CFF, 0x4FD1E8, 0xFF5FA2];
var days = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
var months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

// A filled circle drawn with eight curves.
function disc(mc, x, y, r, colour) {
    mc.beginFill(colour, 100);
    mc.moveTo(x + r, y);
    var k = r / Math.cos(Math.PI / 8);
    for (var i = 1; i <= 8; i++) {
        var a = i * Math.PI / 4;
        var c = a - Math.PI / 8;
        mc.curveTo(x + k * Math.cos(c), y + k * Math.sin(c), x + r * Math.cos(a), y + r * Math.sin(a));
    }
    mc.endFill();
}

// A text field that shows text but takes no clicks or typing (device font, centred).
function label(name, depth, y, height, size) {
    _root.createTextField(name, depth, 20, y, 120, height);
    var field = _root[name];
    var format = new TextFormat();
    format.font = "_sans";
    format.size = size;
    format.align = "center";
    format.bold = size > 20;
    field.setNewTextFormat(format);
    field.selectable = false;
    return field;
}

var face = _root.createEmptyMovieClip("face", 10);
var time = label("time", 20, 52, 34, 26);
var date = label("date", 21, 86, 20, 11);

function twoDigits(n) {
    return (n < 10 ? "0" : "") + n;
}

// The clock shows the count's colour; the ring shows the count modulo twelve as lit dots.
function draw() {
    face.clear();
    disc(face, 80, 80, 44, 0x141B30);
    for (var i = 0; i < 12; i++) {
        var a = i * Math.PI / 6 - Math.PI / 2;
        var lit = i < clicks % 12 || (clicks > 0 && clicks % 12 == 0);
        disc(face, 80 + 54 * Math.cos(a), 80 + 54 * Math.sin(a), 5, lit ? 0xFFE08A : 0x1B2440);
    }
    time.textColor = colours[clicks % colours.length];
    date.textColor = 0xC8D3EA;
}

var shownMinute = -1;
function showTime() {
    var now = new Date();
    if (now.getMinutes() == shownMinute) return;
    shownMinute = now.getMinutes();
    time.text = twoDigits(now.getHours()) + ":" + twoDigits(shownMinute);
    date.text = days[now.getDay()] + " " + now.getDate() + " " + months[now.getMonth()];
}

// A press that ends where it began is a click; one that moved the window was a drag.
var pressLeft = 0;
var pressTop = 0;
function onPress() {
    pressLeft = GK.GetLeft();
    pressTop = GK.GetTop();
}
function onClick() {
    if (GK.GetLeft() != pressLeft || GK.GetTop() != pressTop) return;
    clicks++;
    GK.IniWriteInteger("demo.ini", "Demo", "Clicks", clicks);
    draw();
}

// Notes. Each has a number; demo.ini keeps the next number under [Notes] and, under
// [Note N], whether note N is open, where it is and its text. A note learns its number from the
// shared value "demo.note" as it starts and then empties it; the next note opens only once it
// is empty (or after fifteen seconds), so every note finds its own number.
var waiting = [];
var waitTicks = 0;
function openNote(n) {
    waiting.push(n);
}
function openWaitingNote() {
    if (waiting.length == 0) return;
    waitTicks++;
    if (GK.LoadValue("demo.note") != undefined && waitTicks < 75) return;
    waitTicks = 0;
    var n = waiting.shift();
    var section = "Note " + n;
    var left = GK.IniReadInteger("demo.ini", section, "Left", 0);
    var top = GK.IniReadInteger("demo.ini", section, "Top", 0);
    GK.SaveValue("demo.note", String(n));
    GK.NewWindowTransparent("Note", left, top, 160, 150, "demo_note.swf");
}

function onNewNote() {
    var n = GK.IniReadInteger("demo.ini", "Notes", "Next", 1);
    GK.IniWriteInteger("demo.ini", "Notes", "Next", n + 1);
    var section = "Note " + n;
    GK.IniWriteInteger("demo.ini", section, "Left", GK.GetLeft() - 180 - (n % 5) * 16);
    GK.IniWriteInteger("demo.ini", section, "Top", GK.GetTop() + 10 + (n % 5) * 16);
    GK.IniWriteBoolean("demo.ini", section, "Open", true);
    openNote(n);
}

function onReset() {
    clicks = 0;
    GK.IniWriteInteger("demo.ini", "Demo", "Clicks", 0);
    draw();
}

function onCorner() {
    GK.MoveTo(GK.GetWorkWidth() - 180, 20);
}

function onTrayClick() {
    GK.MainShow();
}

function tick() {
    showTime();
    openWaitingNote();
}

GK.SetSize(160, 160);
GK.SetTransparent(true);
GK.MoveTo(GK.GetWorkWidth() - 180, 20);
GK.SetDragEnable(true);

var clicks = GK.IniReadInteger("demo.ini", "Demo", "Clicks", 0);
draw();
showTime();

GK.addCallback("onPress", null, onPress);
GK.addCallback("onClick", null, onClick);
GK.addCallback("onNewNote", null, onNewNote);
GK.addCallback("onReset", null, onReset);
GK.addCallback("onCorner", null, onCorner);
GK.addCallback("onTrayClick", null, onTrayClick);
GK.AddListenStartDrag("onPress");
GK.AddListenLClick("onClick");
GK.AddListenRClick("onNewNote");
GK.AddListenTrayIconLClick("onTrayClick");

GK.AddMenu("New note", "onNewNote");
GK.AddMenu("Reset the count", "onReset");
GK.AddMenu("Back to the corner", "onCorner");
GK.AddMenu("-", "");
GK.SetTitle("Glimmerkit demo");

// The notes that were open when the program last ended.
var lastNote = GK.IniReadInteger("demo.ini", "Notes", "Next", 1);
for (var n = 1; n < lastNote; n++) {
    if (GK.IniReadBoolean("demo.ini", "Note " + n, "Open", false)) openNote(n);
}
setInterval(tick, 200);
