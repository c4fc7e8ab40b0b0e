//#swf version=8 width=200 height=100 background=#FFFFFF
//#rect 0 0 200 100 #2C4C84
var clicks = GK.IniReadInteger("example.ini", "Example", "Clicks", 0);
function onClick() {
    clicks++;
    GK.IniWriteInteger("example.ini", "Example", "Clicks", clicks);
    GK.SetTitle("Clicks: " + clicks);
}
GK.addCallback("onClick", null, onClick);
GK.SetSize(200, 100);
GK.MoveTo(GK.GetWorkWidth() - 220, 20);
GK.SetDragEnable(true);
GK.AddListenLClick("onClick");
