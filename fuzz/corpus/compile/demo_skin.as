//#swf version=8 width=160 height=160 fps=24 background=#FFFFFF
//#circle 80 80 72 #1B2440
//#circle 80 80 64 #2C4C84
//#circle 80 80 36 #3A62A8
//
// The demo skin: a round gadget on a transparent stage. Drag it anywhere; click it and the gem
// in its middle changes colour while a ring of dots counts the clicks (kept in demo.ini beside
// the program, so the count survives a restart). Right-click it, or choose "New note" in the
// tray menu, for a sticky note in a transparent window of its own (demo_note.swf).

var gemColours = [0xF5C542, 0x5CD68A, 0xFF7A59, 0xB58CFF, 0x4FD1E8, 0xFF5FA2];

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

// The gem shows the count's colour; the ring shows the count modulo twelve as lit dots.
var face = _root.createEmptyMovieClip("face", 10);
function draw() {
    face.clear();
    disc(face, 80, 80, 24, 0x141B30);
    disc(face, 80, 80, 20, gemColours[clicks % gemColours.length]);
    disc(face, 74, 73, 6, 0xFFFFFF);
    for (var i = 0; i < 12; i++) {
        var a = i * Math.PI / 6 - Math.PI / 2;
        var lit = i < clicks % 12 || (clicks > 0 && clicks % 12 == 0);
        disc(face, 80 + 48 * Math.cos(a), 80 + 48 * Math.sin(a), 5, lit ? 0xFFE08A : 0x1B2440);
    }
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

var notes = 0;
function onNewNote() {
    notes++;
    var left = GK.GetLeft() - 140 - (notes % 5) * 16;
    var top = GK.GetTop() + 10 + (notes % 5) * 16;
    GK.NewWindowTransparent("Note", left, top, 120, 120, "demo_note.swf");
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

GK.SetSize(160, 160);
GK.SetTransparent(true);
GK.MoveTo(GK.GetWorkWidth() - 180, 20);
GK.SetDragEnable(true);

var clicks = GK.IniReadInteger("demo.ini", "Demo", "Clicks", 0);
draw();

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
