#pragma once
// The bridge movie's GK methods, one row each: what a skin calls, the request the host gets,
// and what the method does with the host's answer. Shared by every test of the bridge movie.

#include <string>
#include <vector>

namespace gk::bridge_methods {

enum class Result { None, Number, Boolean, Unchanged };

// One row per GK method: its parameters, the request it sends, the request's arguments
// (parameter names; String(x) means the parameter converted to a string) and what the
// method does with the host's answer. An empty request means the method sends none.
struct MethodRow {
  const char* method;
  std::vector<std::string> params;
  const char* request;
  std::vector<std::string> args;
  Result result;
};

using P = std::vector<std::string>;
const P kNone;
const P kWindow6 = {"Ttile", "Left", "Top", "Width", "Height", "SWF"};
const P kWindow7 = {"Ttile", "Left", "Top", "Width", "Height", "SWF", "Handle"};
const P kIniWrite = {"IniFile", "Section", "Ident", "Value"};
const P kIniRead = {"IniFile", "Section", "Ident", "DefaultValue"};
const P kCallBack = {"CallBackFunc"};

inline const std::vector<MethodRow> kMethods = {
    {"SetSize", {"Width", "Height"}, "SetSize", {"Width", "Height"}, Result::None},
    {"MoveTo", {"Left", "Top"}, "MoveTo", {"Left", "Top"}, Result::None},
    {"MainMoveTo", {"Left", "Top"}, "MainMoveTo", {"Left", "Top"}, Result::None},
    {"MoveLeft", {"Step"}, "MoveLeft", {"Step"}, Result::None},
    {"MoveRight", {"Step"}, "MoveRight", {"Step"}, Result::None},
    {"MoveUp", {"Step"}, "MoveUp", {"Step"}, Result::None},
    {"MoveDown", {"Step"}, "MoveDown", {"Step"}, Result::None},
    {"SetTitle", {"Title"}, "SetTitle", {"Title"}, Result::None},
    {"SetBorder", {"HaveBorder"}, "SetBorder", {"HaveBorder"}, Result::None},
    {"SetDragEnable", {"DragEnable"}, "SetDragEnable", {"DragEnable"}, Result::None},
    {"SetTransparent", {"isTransparent"}, "SetTransparent", {"isTransparent"}, Result::None},
    {"SetPluginDesktop", {"DragEnable"}, "SetPluginDesktop", {"DragEnable"}, Result::None},
    {"ShowOnTaskBar", {"isShow"}, "ShowOnTaskBar", {"isShow"}, Result::None},
    {"ReLoad", {"SWF"}, "ReLoad", {"SWF"}, Result::None},
    {"MainReload", {"SWF"}, "MainReload", {"SWF"}, Result::None},
    {"Show", kNone, "Show", kNone, Result::None},
    {"MainShow", kNone, "MainShow", kNone, Result::None},
    {"Hide", kNone, "Hide", kNone, Result::None},
    {"MainHide", kNone, "MainHide", kNone, Result::None},
    {"Close", kNone, "Close", kNone, Result::None},
    {"MainClose", kNone, "MainClose", kNone, Result::None},
    {"Minimize", kNone, "Minimize", kNone, Result::None},
    {"Maximize", kNone, "Maximize", kNone, Result::None},
    {"Restore", kNone, "Restore", kNone, Result::None},
    {"FullScreen", kNone, "GetScreenHeight,GetScreenWidth,SetSize,MoveTo", kNone, Result::None},
    {"GetLeft", kNone, "GetLeft", kNone, Result::Number},
    {"GetTop", kNone, "GetTop", kNone, Result::Number},
    {"GetWidth", kNone, "GetWidth", kNone, Result::Number},
    {"GetHeight", kNone, "GetHeight", kNone, Result::Number},
    {"GetMainLeft", kNone, "GetMainLeft", kNone, Result::Number},
    {"GetMainTop", kNone, "GetMainTop", kNone, Result::Number},
    {"GetMainWidth", kNone, "GetMainWidth", kNone, Result::Number},
    {"GetMainHeight", kNone, "GetMainHeight", kNone, Result::Number},
    {"GetScreenWidth", kNone, "GetScreenWidth", kNone, Result::Number},
    {"GetScreenHeight", kNone, "GetScreenHeight", kNone, Result::Number},
    {"GetWorkWidth", kNone, "GetWorkWidth", kNone, Result::Number},
    {"GetWorkHeight", kNone, "GetWorkHeight", kNone, Result::Number},
    {"NewWindow", kWindow6, "NewWindow", kWindow6, Result::Number},
    {"NewWindowTransparent", kWindow6, "NewWindowTransparent", kWindow6, Result::Number},
    {"NewDesktopWindowTransparent", kWindow6, "NewDesktopWindowTransparent", kWindow6, Result::Number},
    {"OpenWindow", kWindow7, "OpenWindow", kWindow7, Result::Number},
    {"OpenWindowTransparent", kWindow7, "OpenWindowTransparent", kWindow7, Result::Number},
    {"OpenDesktopWindowTransparent", kWindow7, "OpenDesktopWindowTransparent", kWindow7, Result::Number},
    {"TrayMenuHide", kNone, "TrayMenuHide", kNone, Result::None},
    {"TrayMenuShow", kNone, "TrayMenuShow", kNone, Result::None},
    {"MainMenuHide", kNone, "MainMenuHide", kNone, Result::None},
    {"MainMenuShow", kNone, "MainMenuShow", kNone, Result::None},
    {"AddMenu", {"Ttile", "CallBackFunc"}, "AddMenu", {"Ttile", "CallBackFunc"}, Result::None},
    {"PopMessage", {"Ttile", "Message"}, "PopMessage", {"Ttile", "Message"}, Result::None},
    {"IniWriteString", kIniWrite, "IniWriteString", kIniWrite, Result::None},
    {"IniWriteInteger", kIniWrite, "IniWriteInteger", kIniWrite, Result::None},
    {"IniWriteBoolean", kIniWrite, "IniWriteBoolean", kIniWrite, Result::None},
    {"IniWriteDateTime", kIniWrite, "IniWriteDateTime", kIniWrite, Result::None},
    {"IniReadString", kIniRead, "IniReadString", kIniRead, Result::Unchanged},
    {"IniReadInteger", kIniRead, "IniReadInteger", kIniRead, Result::Number},
    {"IniReadBoolean", kIniRead, "IniReadBoolean", kIniRead, Result::Boolean},
    {"IniReadDateTime",
     kIniRead,
     "IniReadDateTime",
     {"IniFile", "Section", "Ident", "String(DefaultValue)"},
     Result::Number},
    {"SaveValue", {"Name", "Value"}, "SaveValue", {"Name", "Value"}, Result::None},
    {"LoadValue", {"Name"}, "LoadValue", {"Name"}, Result::Unchanged},
    {"AddListenStartDrag", kCallBack, "AddListenStartDrag", kCallBack, Result::None},
    {"AddListenEndDrag", kCallBack, "AddListenEndDrag", kCallBack, Result::None},
    {"AddListenLClick", kCallBack, "AddListenLClick", kCallBack, Result::None},
    {"AddListenRClick", kCallBack, "AddListenRClick", kCallBack, Result::None},
    {"AddListenTrayIconLClick", kCallBack, "AddListenTrayIconLClick", kCallBack, Result::None},
    {"AddListenTrayIconRClick", kCallBack, "AddListenTrayIconRClick", kCallBack, Result::None},
    {"AddListenTrayIconDbLClick", kCallBack, "AddListenTrayIconDbLClick", kCallBack, Result::None},
    {"AddListenTrayIconDbRClick", kCallBack, "AddListenTrayIconDbRClick", kCallBack, Result::None},
    {"RemoveListenStartDrag", kNone, "RemoveListenStartDrag", kNone, Result::None},
    {"RemoveListenEndDrag", kNone, "RemoveListenEndDrag", kNone, Result::None},
    {"RemoveListenLClick", kNone, "RemoveListenLClick", kNone, Result::None},
    {"RemoveListenRClick", kNone, "RemoveListenRClick", kNone, Result::None},
    {"RemoveListenTrayIconLClick", kNone, "RemoveListenTrayIconLClick", kNone, Result::None},
    {"RemoveListenTrayIconRClick", kNone, "RemoveListenTrayIconRClick", kNone, Result::None},
    {"RemoveListenTrayIconLDbClick", kNone, "RemoveListenTrayIconDbLClick", kNone, Result::None},
    {"RemoveListenTrayIconRdbClick", kNone, "RemoveListenTrayIconDbRClick", kNone, Result::None},
    {"OpenHTTP", {"URL"}, "OpenHTTP", {"URL"}, Result::None},
    {"EXEC", {"FileName"}, "Exec", {"FileName"}, Result::None},
    {"HTTPDownload",
     {"URL", "SaveAs", "CallBack", "BlockCount"},
     "HTTPDownload",
     {"URL", "SaveAs", "CallBack", "BlockCount"},
     Result::None},
    {"HTTPGet", {"URL"}, "HTTPGet", {"URL"}, Result::Unchanged},
    {"addCallback", {"methodName", "instance", "method"}, "", kNone, Result::Unchanged},
};

}  // namespace gk::bridge_methods
