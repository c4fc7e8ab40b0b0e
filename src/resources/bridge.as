//#swf version=8 width=1 height=1 fps=12 background=#FFFFFF compress=false attributes=0
//
// The bridge movie. Every movie window loads it before its own movie; it leaves the class
// _global.$gkClass and its one instance _global.GK in the player's global object, and skins
// reach the host through GK's methods. Each command's method sends one request through
// ExternalInterface.call: the command name first, then the method's parameters in order.
// Those methods are written in at build time from the commands' descriptions
// (src/commands/command_list.h, by tools/commands) in place of the line @COMMAND_METHODS@ below;
// the methods that are not one command are here.

import flash.external.ExternalInterface;

stop();
_root._visible = false;

// A second load into the same player keeps the class and instance it already has.
if (_global.$gkClass === undefined) {
    _global.$gkClass = function () {};
    _global.$gkClass.prototype = {
        // @COMMAND_METHODS@

        // Fills the screen: asks for its size, then sizes and moves the window.
        FullScreen: function () {
            var height = Number(ExternalInterface.call("GetScreenHeight"));
            var width = Number(ExternalInterface.call("GetScreenWidth"));
            ExternalInterface.call("SetSize", width, height);
            ExternalInterface.call("MoveTo", 0, 0);
        },

        // Makes a skin function callable by the host under methodName (stays in the player).
        addCallback: function (methodName, instance, method) {
            return ExternalInterface.addCallback(methodName, instance, method);
        }
    };
    _global.GK = new _global.$gkClass();
}
