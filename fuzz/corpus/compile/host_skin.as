//#swf version=8 width=200 height=150 background=#FFFFFF
//#rect 40 30 120 90 #E03020
//
// The skin of the desktop tests: a red rectangle on a transparent stage, placed at 100,100,
// draggable. Every left click counts, keeps the count as a saved value, reads it back and
// shows it in the window's title ("clicked N"), so one click goes host -> movie -> host -> movie.
// It also opens a second, transparent window at 400,100 playing host_note.swf.

GK.SetSize(200, 150);
GK.MoveTo(100, 100);
GK.SetTransparent(true);
GK.SetDragEnable(true);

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
