//#swf version=8 width=120 height=120 fps=12 background=#FFFFFF
//#rect 6 10 108 104 #C9A73A
//#rect 4 6 108 104 #FFE46B
//#rect 4 6 108 16 #F2C94C
//#rect 16 36 84 4 #D9BE55
//#rect 16 52 84 4 #D9BE55
//#rect 16 68 84 4 #D9BE55
//#rect 16 84 56 4 #D9BE55
//#circle 58 14 5 #E0483A
//
// A sticky note that the demo skin opens in a transparent window of its own: drag it around,
// right-click it to throw it away.

function onThrowAway() {
    GK.Close();
}

GK.SetDragEnable(true);
GK.addCallback("onThrowAway", null, onThrowAway);
GK.AddListenRClick("onThrowAway");
