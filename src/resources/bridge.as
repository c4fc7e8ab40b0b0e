//#swf version=8 width=1 height=1 fps=12 background=#FFFFFF compress=false attributes=0
//
// The bridge movie. Every movie window loads it before its own movie; it leaves the class
// _global.$gkClass and its one instance _global.GK in the player's global object, and skins
// reach the host through GK's methods. Each method sends one request through
// ExternalInterface.call: the command name first, then the method's parameters in order.
// Parameter names and spellings (Ttile, the two RemoveListen...DbClick names, EXEC,
// MainReload) are what skins were written against; keep them.

import flash.external.ExternalInterface;

stop();
_root._visible = false;

// A second load into the same player keeps the class and instance it already has.
if (_global.$gkClass === undefined) {
    _global.$gkClass = function () {};
    _global.$gkClass.prototype = {

        // ---- window: no answer ----
        SetSize: function (Width, Height) { ExternalInterface.call("SetSize", Width, Height); },
        MoveTo: function (Left, Top) { ExternalInterface.call("MoveTo", Left, Top); },
        MainMoveTo: function (Left, Top) { ExternalInterface.call("MainMoveTo", Left, Top); },
        MoveLeft: function (Step) { ExternalInterface.call("MoveLeft", Step); },
        MoveRight: function (Step) { ExternalInterface.call("MoveRight", Step); },
        MoveUp: function (Step) { ExternalInterface.call("MoveUp", Step); },
        MoveDown: function (Step) { ExternalInterface.call("MoveDown", Step); },
        SetTitle: function (Title) { ExternalInterface.call("SetTitle", Title); },
        SetBorder: function (HaveBorder) { ExternalInterface.call("SetBorder", HaveBorder); },
        SetDragEnable: function (DragEnable) { ExternalInterface.call("SetDragEnable", DragEnable); },
        SetTransparent: function (isTransparent) { ExternalInterface.call("SetTransparent", isTransparent); },
        // Pins the window into the desktop; the parameter name is historical.
        SetPluginDesktop: function (DragEnable) { ExternalInterface.call("SetPluginDesktop", DragEnable); },
        ShowOnTaskBar: function (isShow) { ExternalInterface.call("ShowOnTaskBar", isShow); },
        ReLoad: function (SWF) { ExternalInterface.call("ReLoad", SWF); },
        // The host matches command names without regard to case, so this reaches MainReLoad.
        MainReload: function (SWF) { ExternalInterface.call("MainReload", SWF); },
        Show: function () { ExternalInterface.call("Show"); },
        MainShow: function () { ExternalInterface.call("MainShow"); },
        Hide: function () { ExternalInterface.call("Hide"); },
        MainHide: function () { ExternalInterface.call("MainHide"); },
        Close: function () { ExternalInterface.call("Close"); },
        MainClose: function () { ExternalInterface.call("MainClose"); },
        Minimize: function () { ExternalInterface.call("Minimize"); },
        Maximize: function () { ExternalInterface.call("Maximize"); },
        Restore: function () { ExternalInterface.call("Restore"); },

        // Fills the screen: asks for its size, then sizes and moves the window.
        FullScreen: function () {
            var height = Number(ExternalInterface.call("GetScreenHeight"));
            var width = Number(ExternalInterface.call("GetScreenWidth"));
            ExternalInterface.call("SetSize", width, height);
            ExternalInterface.call("MoveTo", 0, 0);
        },

        // ---- window: answers converted to numbers ----
        GetLeft: function () { return Number(ExternalInterface.call("GetLeft")); },
        GetTop: function () { return Number(ExternalInterface.call("GetTop")); },
        GetWidth: function () { return Number(ExternalInterface.call("GetWidth")); },
        GetHeight: function () { return Number(ExternalInterface.call("GetHeight")); },
        GetMainLeft: function () { return Number(ExternalInterface.call("GetMainLeft")); },
        GetMainTop: function () { return Number(ExternalInterface.call("GetMainTop")); },
        GetMainWidth: function () { return Number(ExternalInterface.call("GetMainWidth")); },
        GetMainHeight: function () { return Number(ExternalInterface.call("GetMainHeight")); },
        GetScreenWidth: function () { return Number(ExternalInterface.call("GetScreenWidth")); },
        GetScreenHeight: function () { return Number(ExternalInterface.call("GetScreenHeight")); },
        GetWorkWidth: function () { return Number(ExternalInterface.call("GetWorkWidth")); },
        GetWorkHeight: function () { return Number(ExternalInterface.call("GetWorkHeight")); },

        // ---- further windows: answer the window handle ----
        NewWindow: function (Ttile, Left, Top, Width, Height, SWF) {
            return Number(ExternalInterface.call("NewWindow", Ttile, Left, Top, Width, Height, SWF));
        },
        NewWindowTransparent: function (Ttile, Left, Top, Width, Height, SWF) {
            return Number(ExternalInterface.call("NewWindowTransparent", Ttile, Left, Top, Width, Height, SWF));
        },
        NewDesktopWindowTransparent: function (Ttile, Left, Top, Width, Height, SWF) {
            return Number(ExternalInterface.call("NewDesktopWindowTransparent", Ttile, Left, Top, Width, Height, SWF));
        },
        OpenWindow: function (Ttile, Left, Top, Width, Height, SWF, Handle) {
            return Number(ExternalInterface.call("OpenWindow", Ttile, Left, Top, Width, Height, SWF, Handle));
        },
        OpenWindowTransparent: function (Ttile, Left, Top, Width, Height, SWF, Handle) {
            return Number(ExternalInterface.call("OpenWindowTransparent", Ttile, Left, Top, Width, Height, SWF, Handle));
        },
        OpenDesktopWindowTransparent: function (Ttile, Left, Top, Width, Height, SWF, Handle) {
            return Number(ExternalInterface.call("OpenDesktopWindowTransparent", Ttile, Left, Top, Width, Height, SWF, Handle));
        },

        // ---- tray menu and messages ----
        TrayMenuHide: function () { ExternalInterface.call("TrayMenuHide"); },
        TrayMenuShow: function () { ExternalInterface.call("TrayMenuShow"); },
        MainMenuHide: function () { ExternalInterface.call("MainMenuHide"); },
        MainMenuShow: function () { ExternalInterface.call("MainMenuShow"); },
        AddMenu: function (Ttile, CallBackFunc) { ExternalInterface.call("AddMenu", Ttile, CallBackFunc); },
        PopMessage: function (Ttile, Message) { ExternalInterface.call("PopMessage", Ttile, Message); },

        // ---- INI files ----
        IniWriteString: function (IniFile, Section, Ident, Value) {
            ExternalInterface.call("IniWriteString", IniFile, Section, Ident, Value);
        },
        IniWriteInteger: function (IniFile, Section, Ident, Value) {
            ExternalInterface.call("IniWriteInteger", IniFile, Section, Ident, Value);
        },
        IniWriteBoolean: function (IniFile, Section, Ident, Value) {
            ExternalInterface.call("IniWriteBoolean", IniFile, Section, Ident, Value);
        },
        IniWriteDateTime: function (IniFile, Section, Ident, Value) {
            ExternalInterface.call("IniWriteDateTime", IniFile, Section, Ident, Value);
        },
        // The answer is a string, or undefined when the host has none.
        IniReadString: function (IniFile, Section, Ident, DefaultValue) {
            return ExternalInterface.call("IniReadString", IniFile, Section, Ident, DefaultValue);
        },
        IniReadInteger: function (IniFile, Section, Ident, DefaultValue) {
            return Number(ExternalInterface.call("IniReadInteger", IniFile, Section, Ident, DefaultValue));
        },
        IniReadBoolean: function (IniFile, Section, Ident, DefaultValue) {
            return Boolean(ExternalInterface.call("IniReadBoolean", IniFile, Section, Ident, DefaultValue));
        },
        // The host reads the default as text, so it always goes as a string.
        IniReadDateTime: function (IniFile, Section, Ident, DefaultValue) {
            return Number(ExternalInterface.call("IniReadDateTime", IniFile, Section, Ident, String(DefaultValue)));
        },

        // ---- values shared by all windows ----
        SaveValue: function (Name, Value) { ExternalInterface.call("SaveValue", Name, Value); },
        LoadValue: function (Name) { return ExternalInterface.call("LoadValue", Name); },

        // ---- listeners: the host calls the named function back ----
        AddListenStartDrag: function (CallBackFunc) { ExternalInterface.call("AddListenStartDrag", CallBackFunc); },
        AddListenEndDrag: function (CallBackFunc) { ExternalInterface.call("AddListenEndDrag", CallBackFunc); },
        AddListenLClick: function (CallBackFunc) { ExternalInterface.call("AddListenLClick", CallBackFunc); },
        AddListenRClick: function (CallBackFunc) { ExternalInterface.call("AddListenRClick", CallBackFunc); },
        AddListenTrayIconLClick: function (CallBackFunc) { ExternalInterface.call("AddListenTrayIconLClick", CallBackFunc); },
        AddListenTrayIconRClick: function (CallBackFunc) { ExternalInterface.call("AddListenTrayIconRClick", CallBackFunc); },
        AddListenTrayIconDbLClick: function (CallBackFunc) { ExternalInterface.call("AddListenTrayIconDbLClick", CallBackFunc); },
        AddListenTrayIconDbRClick: function (CallBackFunc) { ExternalInterface.call("AddListenTrayIconDbRClick", CallBackFunc); },
        RemoveListenStartDrag: function () { ExternalInterface.call("RemoveListenStartDrag"); },
        RemoveListenEndDrag: function () { ExternalInterface.call("RemoveListenEndDrag"); },
        RemoveListenLClick: function () { ExternalInterface.call("RemoveListenLClick"); },
        RemoveListenRClick: function () { ExternalInterface.call("RemoveListenRClick"); },
        RemoveListenTrayIconLClick: function () { ExternalInterface.call("RemoveListenTrayIconLClick"); },
        RemoveListenTrayIconRClick: function () { ExternalInterface.call("RemoveListenTrayIconRClick"); },
        // Method names as skins know them; the commands are spelled ...DbLClick / ...DbRClick.
        RemoveListenTrayIconLDbClick: function () { ExternalInterface.call("RemoveListenTrayIconDbLClick"); },
        RemoveListenTrayIconRdbClick: function () { ExternalInterface.call("RemoveListenTrayIconDbRClick"); },

        // ---- network and shell ----
        // Without a callback there is nobody to report progress to, so nothing is sent.
        HTTPDownload: function (URL, SaveAs, CallBack, BlockCount) {
            if (CallBack !== null && CallBack !== undefined) {
                ExternalInterface.call("HTTPDownload", URL, SaveAs, CallBack, BlockCount);
            }
        },
        HTTPGet: function (URL) { return ExternalInterface.call("HTTPGet", URL); },
        OpenHTTP: function (URL) { ExternalInterface.call("OpenHTTP", URL); },
        EXEC: function (FileName) { ExternalInterface.call("Exec", FileName); },

        // Makes a skin function callable by the host under methodName (stays in the player).
        addCallback: function (methodName, instance, method) {
            return ExternalInterface.addCallback(methodName, instance, method);
        }
    };
    _global.GK = new _global.$gkClass();
}
