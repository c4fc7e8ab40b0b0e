//#swf version=8 width=200 height=150 background=#FFFFFF
//#rect 40 30 120 90 #E03020
//
// The skin of the desktop tests: a red rectangle on a transparent stage, placed at 100,100,
// draggable. Every left click counts, keeps the count as a saved value, reads it back and
// shows it in the window's title ("clicked N"), so one click goes host -> movie -> host -> movie.
// It also opens a second, transparent window at 400,100 playing host_note.swf. Above the
// rectangle, three white 20-pixel squares at y 4 show half transparency: filled at alpha 60
// (x 50), at alpha 30 (x 80), and filled opaque in a clip at _alpha 50 (x 110).

GK.SetSize(200, 150);
GK.MoveTo(100, 100);
GK.SetTransparent(true);
GK.SetDragEnable(true);

function square(depth, x, fillAlpha, clipAlpha) {
    var m = _root.createEmptyMovieClip("square" + depth, depth);
    m.beginFill(0xFFFFFF, fillAlpha);
    m.moveTo(x, 4);
    m.lineTo(x + 20, 4);
    m.lineTo(x + 20, 24);
    m.lineTo(x, 24);
    m.lineTo(x, 4);
    m.endFill();
    m._alpha = clipAlpha;
}
square(1, 50, 60, 100);
square(2, 80, 30, 100);
square(3, 110, 100, 50);

var clicks = 0;
function onClick() {
    clicks++;
    GK.SaveValue("clicks", String(clicks));
    GK.SetTitle("clicked " + GK.LoadValue("clicks"));
}
GK.addCallback("onClick", null, onClick);
GK.AddListenLClick("onClick");
GK.NewWindowTransparent("note", 400, 100, 80, 60, "host_note.swf");
GK.SetTitle("ready");
