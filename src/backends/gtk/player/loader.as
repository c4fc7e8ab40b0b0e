//#swf version=8 width=1 height=1 fps=60 background=#FFFFFF compress=false attributes=0
//
// The loader movie: the first movie of every player page. Every movie after it replaces level 0
// inside the same player instance (loadMovieNum), so _global (the bridge movie's GK) and the
// callbacks registered here survive each load. The host drives level 0 through these callbacks
// and learns that the player runs when the loader calls $gkReady.

import flash.external.ExternalInterface;

stop();

// Replaces level 0 with the movie at url.
ExternalInterface.addCallback("$gkLoad", null, function (url) { loadMovieNum(url, 0); });

// Level 0's timeline; frames count from 1.
ExternalInterface.addCallback("$gkPlay", null, function () { _level0.play(); });
ExternalInterface.addCallback("$gkStop", null, function () { _level0.stop(); });
ExternalInterface.addCallback("$gkGoto", null, function (frame) { _level0.gotoAndStop(frame); });

// "url|frame" of the movie now at level 0, which the page reads after each frame while a load is
// under way: the load has taken effect once the new movie is there and has entered its first frame.
ExternalInterface.addCallback("$gkLevel0", null, function () {
    return _level0._url + "|" + _level0._currentframe;
});

ExternalInterface.call("$gkReady");
