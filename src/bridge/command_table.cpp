#include "bridge/command_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "bridge/txml.h"

namespace gk {
namespace {

// clang-format off
const Command kCommands[] = {
    // Window geometry and state
    {"SetSize",                        &TXML::DoSetSize},
    {"SetDragEnable",                  &TXML::DoSetDragEnable},
    {"SetBorder",                      &TXML::DoSetBorder},
    {"SetTransparent",                 &TXML::DoSetTransparent},
    {"SetPluginDesktop",               &TXML::DoSetPluginDesktop},
    {"MoveTo",                         &TXML::DoMoveTo},
    {"MainMoveTo",                     &TXML::DoMainMoveTo},
    {"ReLoad",                         &TXML::DoReLoad},
    {"MainReLoad",                     &TXML::DoMainReLoad},
    {"Show",                           &TXML::DoShow},
    {"MainShow",                       &TXML::DoMainShow},
    {"Hide",                           &TXML::DoHide},
    {"MainHide",                       &TXML::DoMainHide},
    {"SetTitle",                       &TXML::DoSetTitle},
    {"MoveLeft",                       &TXML::DoMoveLeft},
    {"MoveRight",                      &TXML::DoMoveRight},
    {"MoveUp",                         &TXML::DoMoveUp},
    {"MoveDown",                       &TXML::DoMoveDown},
    {"GetLeft",                        &TXML::DoGetLeft},
    {"GetTop",                         &TXML::DoGetTop},
    {"GetWidth",                       &TXML::DoGetWidth},
    {"GetHeight",                      &TXML::DoGetHeight},
    {"GetMainLeft",                    &TXML::DoGetMainLeft},
    {"GetMainTop",                     &TXML::DoGetMainTop},
    {"GetMainWidth",                   &TXML::DoGetMainWidth},
    {"GetMainHeight",                  &TXML::DoGetMainHeight},
    {"GetScreenWidth",                 &TXML::DoGetScreenWidth},
    {"GetScreenHeight",                &TXML::DoGetScreenHeight},
    {"GetWorkWidth",                   &TXML::DoGetWorkWidth},
    {"GetWorkHeight",                  &TXML::DoGetWorkHeight},

    // INI files and saved values

    // Window creation
    {"NewWindow",                      &TXML::DoNewWindow},
    {"NewWindowTransparent",           &TXML::DoNewWindowTransparent},
    {"NewDesktopWindowTransparent",    &TXML::DoNewDesktopWindowTransparent},
    {"OpenWindow",                     &TXML::DoOpenWindow},
    {"OpenWindowTransparent",          &TXML::DoOpenWindowTransparent},
    {"OpenDesktopWindowTransparent",   &TXML::DoOpenDesktopWindowTransparent},

    // Menus
    {"AddMenu",                        &TXML::DoAddMenu},
    {"TrayMenuShow",                   &TXML::DoTrayMenuShow},
    {"TrayMenuHide",                   &TXML::DoTrayMenuHide},
    {"MainMenuShow",                   &TXML::DoMainMenuShow},
    {"MainMenuHide",                   &TXML::DoMainMenuHide},

    // Closing, window state, taskbar; message pop-up
    {"Close",                          &TXML::DoClose},
    {"MainClose",                      &TXML::DoMainClose},
    {"Minimize",                       &TXML::DoMinimize},
    {"Maximize",                       &TXML::DoMaximize},
    {"Restore",                        &TXML::DoRestore},
    {"ShowOnTaskBar",                  &TXML::DoShowOnTaskBar},
    {"PopMessage",                     &TXML::DoPopMessage},

    // Listeners
    {"AddListenStartDrag",             &TXML::DoAddListenStartDrag},
    {"AddListenEndDrag",               &TXML::DoAddListenEndDrag},
    {"AddListenLClick",                &TXML::DoAddListenLClick},
    {"AddListenRClick",                &TXML::DoAddListenRClick},
    {"AddListenTrayIconLClick",        &TXML::DoAddListenTrayIconLClick},
    {"AddListenTrayIconRClick",        &TXML::DoAddListenTrayIconRClick},
    {"AddListenTrayIconDbLClick",      &TXML::DoAddListenTrayIconDbLClick},
    {"AddListenTrayIconDbRClick",      &TXML::DoAddListenTrayIconDbRClick},
    {"RemoveListenStartDrag",          &TXML::DoRemoveListenStartDrag},
    {"RemoveListenEndDrag",            &TXML::DoRemoveListenEndDrag},
    {"RemoveListenLClick",             &TXML::DoRemoveListenLClick},
    {"RemoveListenRClick",             &TXML::DoRemoveListenRClick},
    {"RemoveListenTrayIconLClick",     &TXML::DoRemoveListenTrayIconLClick},
    {"RemoveListenTrayIconRClick",     &TXML::DoRemoveListenTrayIconRClick},
    {"RemoveListenTrayIconDbLClick",   &TXML::DoRemoveListenTrayIconDbLClick},
    {"RemoveListenTrayIconDbRClick",   &TXML::DoRemoveListenTrayIconDbRClick},

    // Downloads and HTTP get

    // Shell
};
// clang-format on

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

// Lower-cased name -> row. Built once; the table's names differ without regard to case, so
// this finds the same row a walk in table order would.
const std::unordered_map<std::string, const Command*>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string, const Command*> m;
    for (const Command& c : kCommands) m.emplace(Lowered(c.name), &c);
    return m;
  }();
  return index;
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name) {
  // Command names are short; anything longer cannot match and is not worth lowering.
  constexpr std::size_t kLongest = 32;
  if (name.size() > kLongest) return nullptr;
  char buf[kLongest];
  std::transform(name.begin(), name.end(), buf, Lower);
  thread_local std::string key;
  key.assign(buf, name.size());
  auto it = Index().find(key);
  return it == Index().end() ? nullptr : it->second;
}

}  // namespace gk
