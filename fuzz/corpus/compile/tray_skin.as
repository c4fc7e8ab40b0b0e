//#swf version=8 width=120 height=80 background=#FFFFFF
//#rect 10 10 100 60 #20A040
//
// The tray test's skin: tray clicks and its menu item each title the window.

GK.SetSize(120, 80);
GK.MoveTo(100, 100);
function onTrayLeft() { GK.SetTitle("tray left"); }
function onTrayRight() { GK.SetTitle("tray right"); }
function onMenu() {
    GK.SetTitle("menu picked");
    GK.TrayMenuHide();
}
GK.addCallback("onTrayLeft", null, onTrayLeft);
GK.addCallback("onTrayRight", null, onTrayRight);
GK.addCallback("onMenu", null, onMenu);
GK.AddListenTrayIconLClick("onTrayLeft");
GK.AddListenTrayIconRClick("onTrayRight");
GK.AddMenu("Pick me", "onMenu");
GK.SetTitle("ready");
