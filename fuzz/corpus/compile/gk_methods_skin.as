//#swf version=8 width=100 height=100 background=#FFFFFF
//
// A skin that lets its host call any GK method: run(method, args) calls GK[method] with the
// arguments of an array and returns what the method returned; register(name) makes a function
// that answers "called <name>" callable by the host through GK.addCallback.

import flash.external.ExternalInterface;

function run(method, args) {
    return GK[method].apply(GK, args);
}

function register(name) {
    var holder = {tag: name};
    holder.answer = function () { return "called " + this.tag; };
    return GK.addCallback(name, holder, holder.answer);
}

ExternalInterface.addCallback("run", null, run);
ExternalInterface.addCallback("register", null, register);
ExternalInterface.call("SkinReady", typeof GK, typeof _global.$gkClass);
