#pragma once
// The command handlers, one per row of the command table, grouped by the file that holds them.
// Each runs for the bridge of the calling movie with the request's arguments, whose count the
// bridge has checked against the row, and gives back its reply or nothing.
#include <optional>

#include "bridge/command.h"

namespace gk {

// Window geometry (window_geometry.cpp)
std::optional<Reply> DoSetSize(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMoveTo(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMainMoveTo(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMoveLeft(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMoveRight(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMoveUp(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMoveDown(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetLeft(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetTop(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetWidth(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetHeight(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetMainLeft(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetMainTop(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetMainWidth(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetMainHeight(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetScreenWidth(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetScreenHeight(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetWorkWidth(TXML& bridge, const Arguments& args);
std::optional<Reply> DoGetWorkHeight(TXML& bridge, const Arguments& args);

// Window state and appearance (window_state.cpp)
std::optional<Reply> DoSetDragEnable(TXML& bridge, const Arguments& args);
std::optional<Reply> DoSetBorder(TXML& bridge, const Arguments& args);
std::optional<Reply> DoSetTransparent(TXML& bridge, const Arguments& args);
std::optional<Reply> DoSetPluginDesktop(TXML& bridge, const Arguments& args);
std::optional<Reply> DoReLoad(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMainReLoad(TXML& bridge, const Arguments& args);
std::optional<Reply> DoShow(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMainShow(TXML& bridge, const Arguments& args);
std::optional<Reply> DoHide(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMainHide(TXML& bridge, const Arguments& args);
std::optional<Reply> DoSetTitle(TXML& bridge, const Arguments& args);
std::optional<Reply> DoClose(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMainClose(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMinimize(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMaximize(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRestore(TXML& bridge, const Arguments& args);
std::optional<Reply> DoShowOnTaskBar(TXML& bridge, const Arguments& args);

// INI files (ini_files.cpp)
std::optional<Reply> DoIniWriteString(TXML& bridge, const Arguments& args);
std::optional<Reply> DoIniWriteInteger(TXML& bridge, const Arguments& args);
std::optional<Reply> DoIniWriteBoolean(TXML& bridge, const Arguments& args);
std::optional<Reply> DoIniWriteDateTime(TXML& bridge, const Arguments& args);
std::optional<Reply> DoIniReadString(TXML& bridge, const Arguments& args);
std::optional<Reply> DoIniReadInteger(TXML& bridge, const Arguments& args);
std::optional<Reply> DoIniReadBoolean(TXML& bridge, const Arguments& args);
std::optional<Reply> DoIniReadDateTime(TXML& bridge, const Arguments& args);

// Saved values (saved_values.cpp)
std::optional<Reply> DoSaveValue(TXML& bridge, const Arguments& args);
std::optional<Reply> DoLoadValue(TXML& bridge, const Arguments& args);

// Window creation (window_creation.cpp)
std::optional<Reply> DoNewWindow(TXML& bridge, const Arguments& args);
std::optional<Reply> DoNewWindowTransparent(TXML& bridge, const Arguments& args);
std::optional<Reply> DoNewDesktopWindowTransparent(TXML& bridge, const Arguments& args);
std::optional<Reply> DoOpenWindow(TXML& bridge, const Arguments& args);
std::optional<Reply> DoOpenWindowTransparent(TXML& bridge, const Arguments& args);
std::optional<Reply> DoOpenDesktopWindowTransparent(TXML& bridge, const Arguments& args);

// Menus and message pop-ups (menus.cpp)
std::optional<Reply> DoAddMenu(TXML& bridge, const Arguments& args);
std::optional<Reply> DoTrayMenuShow(TXML& bridge, const Arguments& args);
std::optional<Reply> DoTrayMenuHide(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMainMenuShow(TXML& bridge, const Arguments& args);
std::optional<Reply> DoMainMenuHide(TXML& bridge, const Arguments& args);
std::optional<Reply> DoPopMessage(TXML& bridge, const Arguments& args);

// Listeners (listeners.cpp)
std::optional<Reply> DoAddListenStartDrag(TXML& bridge, const Arguments& args);
std::optional<Reply> DoAddListenEndDrag(TXML& bridge, const Arguments& args);
std::optional<Reply> DoAddListenLClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoAddListenRClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoAddListenTrayIconLClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoAddListenTrayIconRClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoAddListenTrayIconDbLClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoAddListenTrayIconDbRClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRemoveListenStartDrag(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRemoveListenEndDrag(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRemoveListenLClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRemoveListenRClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRemoveListenTrayIconLClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRemoveListenTrayIconRClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRemoveListenTrayIconDbLClick(TXML& bridge, const Arguments& args);
std::optional<Reply> DoRemoveListenTrayIconDbRClick(TXML& bridge, const Arguments& args);

// Downloads and HTTP get (downloads.cpp, http_get.cpp)
std::optional<Reply> DoHTTPDownload(TXML& bridge, const Arguments& args);
std::optional<Reply> DoHTTPGet(TXML& bridge, const Arguments& args);

// Shell (shell.cpp)
std::optional<Reply> DoOpenHTTP(TXML& bridge, const Arguments& args);
std::optional<Reply> DoExec(TXML& bridge, const Arguments& args);

}  // namespace gk
