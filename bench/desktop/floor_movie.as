//#swf version=8 width=100 height=100 fps=24 background=#3060C0
//
// The movie of the desktop benchmark's floor (floor.cc): it calls out once as soon as it runs,
// which ends the floor's start; then it times batches of ExternalInterface.call to a page
// function that returns its argument at once (Ruffle's own share of a round trip) with the
// clock of Date, and hands the median and best per call to the page.

import flash.external.ExternalInterface;

ExternalInterface.call("floorStarted");

var per = 400;
var batches = 25;
var times = [];
for (var b = 0; b < batches; b++) {
    var start = new Date();
    for (var i = 0; i < per; i++) {
        ExternalInterface.call("floorEcho", "a saved value of some thirty chars");
    }
    var end = new Date();
    times.push((end.getTime() - start.getTime()) * 1000 / per);
}
times.sort(function (p, q) { return p - q; });
ExternalInterface.call("floorTimed", String(times[Math.floor(batches / 2)]), String(times[0]));
