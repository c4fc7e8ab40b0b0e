#pragma once
// The command handlers, one per row of the command table, grouped by the file that holds them.
// Each runs with what the bridge of the calling movie hands it (CommandContext: the host, the
// platform, the bridge) and the request's arguments, whose count the bridge has checked against
// the row, and gives back its reply or nothing.
#include <optional>

#include "bridge/command.h"

namespace gk {

// Window geometry (window_geometry.cpp)
std::optional<Reply> DoSetSize(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMoveTo(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMainMoveTo(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMoveLeft(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMoveRight(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMoveUp(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMoveDown(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetLeft(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetTop(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetWidth(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetHeight(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetMainLeft(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetMainTop(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetMainWidth(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetMainHeight(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetScreenWidth(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetScreenHeight(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetWorkWidth(CommandContext& context, const Arguments& args);
std::optional<Reply> DoGetWorkHeight(CommandContext& context, const Arguments& args);

// Window state and appearance (window_state.cpp)
std::optional<Reply> DoSetDragEnable(CommandContext& context, const Arguments& args);
std::optional<Reply> DoSetBorder(CommandContext& context, const Arguments& args);
std::optional<Reply> DoSetTransparent(CommandContext& context, const Arguments& args);
std::optional<Reply> DoSetPluginDesktop(CommandContext& context, const Arguments& args);
std::optional<Reply> DoReLoad(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMainReLoad(CommandContext& context, const Arguments& args);
std::optional<Reply> DoShow(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMainShow(CommandContext& context, const Arguments& args);
std::optional<Reply> DoHide(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMainHide(CommandContext& context, const Arguments& args);
std::optional<Reply> DoSetTitle(CommandContext& context, const Arguments& args);
std::optional<Reply> DoClose(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMainClose(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMinimize(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMaximize(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRestore(CommandContext& context, const Arguments& args);
std::optional<Reply> DoShowOnTaskBar(CommandContext& context, const Arguments& args);

// INI files (ini_files.cpp)
std::optional<Reply> DoIniWriteString(CommandContext& context, const Arguments& args);
std::optional<Reply> DoIniWriteInteger(CommandContext& context, const Arguments& args);
std::optional<Reply> DoIniWriteBoolean(CommandContext& context, const Arguments& args);
std::optional<Reply> DoIniWriteDateTime(CommandContext& context, const Arguments& args);
std::optional<Reply> DoIniReadString(CommandContext& context, const Arguments& args);
std::optional<Reply> DoIniReadInteger(CommandContext& context, const Arguments& args);
std::optional<Reply> DoIniReadBoolean(CommandContext& context, const Arguments& args);
std::optional<Reply> DoIniReadDateTime(CommandContext& context, const Arguments& args);

// Saved values (saved_values.cpp)
std::optional<Reply> DoSaveValue(CommandContext& context, const Arguments& args);
std::optional<Reply> DoLoadValue(CommandContext& context, const Arguments& args);

// Window creation (window_creation.cpp)
std::optional<Reply> DoNewWindow(CommandContext& context, const Arguments& args);
std::optional<Reply> DoNewWindowTransparent(CommandContext& context, const Arguments& args);
std::optional<Reply> DoNewDesktopWindowTransparent(CommandContext& context, const Arguments& args);
std::optional<Reply> DoOpenWindow(CommandContext& context, const Arguments& args);
std::optional<Reply> DoOpenWindowTransparent(CommandContext& context, const Arguments& args);
std::optional<Reply> DoOpenDesktopWindowTransparent(CommandContext& context, const Arguments& args);

// Menus and message pop-ups (menus.cpp)
std::optional<Reply> DoAddMenu(CommandContext& context, const Arguments& args);
std::optional<Reply> DoTrayMenuShow(CommandContext& context, const Arguments& args);
std::optional<Reply> DoTrayMenuHide(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMainMenuShow(CommandContext& context, const Arguments& args);
std::optional<Reply> DoMainMenuHide(CommandContext& context, const Arguments& args);
std::optional<Reply> DoPopMessage(CommandContext& context, const Arguments& args);

// Listeners (listeners.cpp)
std::optional<Reply> DoAddListenStartDrag(CommandContext& context, const Arguments& args);
std::optional<Reply> DoAddListenEndDrag(CommandContext& context, const Arguments& args);
std::optional<Reply> DoAddListenLClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoAddListenRClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoAddListenTrayIconLClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoAddListenTrayIconRClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoAddListenTrayIconDbLClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoAddListenTrayIconDbRClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRemoveListenStartDrag(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRemoveListenEndDrag(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRemoveListenLClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRemoveListenRClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRemoveListenTrayIconLClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRemoveListenTrayIconRClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRemoveListenTrayIconDbLClick(CommandContext& context, const Arguments& args);
std::optional<Reply> DoRemoveListenTrayIconDbRClick(CommandContext& context, const Arguments& args);

// Downloads and HTTP get (downloads.cpp, http_get.cpp)
std::optional<Reply> DoHTTPDownload(CommandContext& context, const Arguments& args);
std::optional<Reply> DoHTTPGet(CommandContext& context, const Arguments& args);

// Shell (shell.cpp)
std::optional<Reply> DoOpenHTTP(CommandContext& context, const Arguments& args);
std::optional<Reply> DoExec(CommandContext& context, const Arguments& args);

}  // namespace gk
