// The command table: each row names a command, how many arguments its handler reads, and the handler.
#include "commands/command_table.h"

#include "commands/handlers.h"

namespace gk {
namespace {

// clang-format off
constexpr Command kCommands[] = {
    // Window geometry and state
    {"SetSize",                        2, DoSetSize},
    {"SetDragEnable",                  1, DoSetDragEnable},
    {"SetBorder",                      1, DoSetBorder},
    {"SetTransparent",                 1, DoSetTransparent},
    {"SetPluginDesktop",               1, DoSetPluginDesktop},
    {"MoveTo",                         2, DoMoveTo},
    {"MainMoveTo",                     2, DoMainMoveTo},
    {"ReLoad",                         1, DoReLoad},
    {"MainReLoad",                     1, DoMainReLoad},
    {"Show",                           0, DoShow},
    {"MainShow",                       0, DoMainShow},
    {"Hide",                           0, DoHide},
    {"MainHide",                       0, DoMainHide},
    {"SetTitle",                       1, DoSetTitle},
    {"MoveLeft",                       1, DoMoveLeft},
    {"MoveRight",                      1, DoMoveRight},
    {"MoveUp",                         1, DoMoveUp},
    {"MoveDown",                       1, DoMoveDown},
    {"GetLeft",                        0, DoGetLeft},
    {"GetTop",                         0, DoGetTop},
    {"GetWidth",                       0, DoGetWidth},
    {"GetHeight",                      0, DoGetHeight},
    {"GetMainLeft",                    0, DoGetMainLeft},
    {"GetMainTop",                     0, DoGetMainTop},
    {"GetMainWidth",                   0, DoGetMainWidth},
    {"GetMainHeight",                  0, DoGetMainHeight},
    {"GetScreenWidth",                 0, DoGetScreenWidth},
    {"GetScreenHeight",                0, DoGetScreenHeight},
    {"GetWorkWidth",                   0, DoGetWorkWidth},
    {"GetWorkHeight",                  0, DoGetWorkHeight},

    // INI files and saved values
    {"IniWriteString",                 4, DoIniWriteString},
    {"IniWriteInteger",                4, DoIniWriteInteger},
    {"IniWriteBoolean",                4, DoIniWriteBoolean},
    {"IniWriteDateTime",               4, DoIniWriteDateTime},
    {"IniReadString",                  4, DoIniReadString},
    {"IniReadInteger",                 4, DoIniReadInteger},
    {"IniReadBoolean",                 4, DoIniReadBoolean},
    {"IniReadDateTime",                4, DoIniReadDateTime},
    {"SaveValue",                      2, DoSaveValue},
    {"LoadValue",                      1, DoLoadValue},

    // Window creation
    {"NewWindow",                      6, DoNewWindow},
    {"NewWindowTransparent",           6, DoNewWindowTransparent},
    {"NewDesktopWindowTransparent",    6, DoNewDesktopWindowTransparent},
    {"OpenWindow",                     7, DoOpenWindow},
    {"OpenWindowTransparent",          7, DoOpenWindowTransparent},
    {"OpenDesktopWindowTransparent",   7, DoOpenDesktopWindowTransparent},

    // Menus
    {"AddMenu",                        2, DoAddMenu},
    {"TrayMenuShow",                   0, DoTrayMenuShow},
    {"TrayMenuHide",                   0, DoTrayMenuHide},
    {"MainMenuShow",                   0, DoMainMenuShow},
    {"MainMenuHide",                   0, DoMainMenuHide},

    // Closing, window state, taskbar; message pop-up
    {"Close",                          0, DoClose},
    {"MainClose",                      0, DoMainClose},
    {"Minimize",                       0, DoMinimize},
    {"Maximize",                       0, DoMaximize},
    {"Restore",                        0, DoRestore},
    {"ShowOnTaskBar",                  1, DoShowOnTaskBar},
    {"PopMessage",                     2, DoPopMessage},

    // Listeners
    {"AddListenStartDrag",             1, DoAddListenStartDrag},
    {"AddListenEndDrag",               1, DoAddListenEndDrag},
    {"AddListenLClick",                1, DoAddListenLClick},
    {"AddListenRClick",                1, DoAddListenRClick},
    {"AddListenTrayIconLClick",        1, DoAddListenTrayIconLClick},
    {"AddListenTrayIconRClick",        1, DoAddListenTrayIconRClick},
    {"AddListenTrayIconDbLClick",      1, DoAddListenTrayIconDbLClick},
    {"AddListenTrayIconDbRClick",      1, DoAddListenTrayIconDbRClick},
    {"RemoveListenStartDrag",          0, DoRemoveListenStartDrag},
    {"RemoveListenEndDrag",            0, DoRemoveListenEndDrag},
    {"RemoveListenLClick",             0, DoRemoveListenLClick},
    {"RemoveListenRClick",             0, DoRemoveListenRClick},
    {"RemoveListenTrayIconLClick",     0, DoRemoveListenTrayIconLClick},
    {"RemoveListenTrayIconRClick",     0, DoRemoveListenTrayIconRClick},
    {"RemoveListenTrayIconDbLClick",   0, DoRemoveListenTrayIconDbLClick},
    {"RemoveListenTrayIconDbRClick",   0, DoRemoveListenTrayIconDbRClick},

    // Downloads and HTTP get
    {"HTTPDownload",                   4, DoHTTPDownload},
    {"HTTPGet",                        1, DoHTTPGet},

    // Shell
    {"OpenHTTP",                       1, DoOpenHTTP},
    {"Exec",                           1, DoExec},
};
// clang-format on

}  // namespace

std::span<const Command> CommandTable() { return kCommands; }

}  // namespace gk
