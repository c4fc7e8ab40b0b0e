//#swf version=8 width=160 height=150 fps=24 background=#FFFFFF
//#rect 6 8 150 138 #C9A73A
//#rect 4 4 150 138 #FFE46B
//#rect 4 4 150 20 #F2C94C
//#circle 79 14 5 #E0483A
//
// A sticky note that the demo skin opens in a transparent window of its own: type into it
// (its text is kept in demo.ini as you type), drag it by its top bar, right-click it to throw
// it away.

var section = "";

// The text is kept a line a key, each line in quotes so that the INI file keeps spaces and
// quotes at its ends as typed.
function save() {
    var lines = note.text.split("\r");
    GK.IniWriteInteger("demo.ini", section, "Lines", lines.length);
    for (var i = 0; i < lines.length; i++) {
        GK.IniWriteString("demo.ini", section, "Line" + (i + 1), "\"" + lines[i] + "\"");
    }
}

function load() {
    var count = GK.IniReadInteger("demo.ini", section, "Lines", 0);
    var lines = [];
    for (var i = 0; i < count; i++) {
        var line = GK.IniReadString("demo.ini", section, "Line" + (i + 1), "");
        lines.push(line == undefined ? "" : line);
    }
    return lines.join("\r");
}

function onThrowAway() {
    GK.IniWriteBoolean("demo.ini", section, "Open", false);
    GK.Close();
}

function onMoved() {
    GK.IniWriteInteger("demo.ini", section, "Left", GK.GetLeft());
    GK.IniWriteInteger("demo.ini", section, "Top", GK.GetTop());
}

// The window is dragged by its top bar only, so that pressing in the text places the caret:
// dragging is on while the mouse is over the bar.
var bar = _root.createEmptyMovieClip("bar", 10);
bar.beginFill(0xF2C94C, 0);
bar.moveTo(4, 4);
bar.lineTo(154, 4);
bar.lineTo(154, 24);
bar.lineTo(4, 24);
bar.endFill();
bar.useHandCursor = false;
function onOverBar() {
    GK.SetDragEnable(true);
}
function onOffBar() {
    GK.SetDragEnable(false);
}

_root.createTextField("note", 20, 10, 28, 140, 110);
note.type = "input";
note.multiline = true;
note.wordWrap = true;
var format = new TextFormat();
format.font = "_sans";
format.size = 13;
format.color = 0x3A3320;
note.setNewTextFormat(format);

GK.SetDragEnable(false);

// The skin leaves this note's number in a shared value and waits until the note takes it.
var number = GK.LoadValue("demo.note");
GK.SaveValue("demo.note", "");
if (number == undefined) {
    GK.Close();
} else {
    section = "Note " + number;
    note.text = load();
    note.onChanged = save;
    bar.onRollOver = onOverBar;
    bar.onRollOut = onOffBar;
    GK.addCallback("onThrowAway", null, onThrowAway);
    GK.addCallback("onMoved", null, onMoved);
    GK.AddListenRClick("onThrowAway");
    GK.AddListenEndDrag("onMoved");
    GK.SetTitle("Note " + number);
    Selection.setFocus(note);
}
