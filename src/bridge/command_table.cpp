#include "bridge/command_table.h"

#include <array>
#include <cstdint>

#include "bridge/txml.h"
#include "util/ascii.h"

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
    {"IniWriteString",                 &TXML::DoIniWriteString},
    {"IniWriteInteger",                &TXML::DoIniWriteInteger},
    {"IniWriteBoolean",                &TXML::DoIniWriteBoolean},
    {"IniWriteDateTime",               &TXML::DoIniWriteDateTime},
    {"IniReadString",                  &TXML::DoIniReadString},
    {"IniReadInteger",                 &TXML::DoIniReadInteger},
    {"IniReadBoolean",                 &TXML::DoIniReadBoolean},
    {"IniReadDateTime",                &TXML::DoIniReadDateTime},
    {"SaveValue",                      &TXML::DoSaveValue},
    {"LoadValue",                      &TXML::DoLoadValue},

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
    {"HTTPDownload",                   &TXML::DoHTTPDownload},
    {"HTTPGet",                        &TXML::DoHTTPGet},

    // Shell
    {"OpenHTTP",                       &TXML::DoOpenHTTP},
    {"Exec",                           &TXML::DoExec},
};
// clang-format on

// FNV-1a over the lower-cased name.
std::uint32_t HashNoCase(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 16777619u;
  return h;
}

// An open-addressing index over the table, built once. Every request looks its name up here,
// so it avoids allocating; the table's names differ without regard to case, so it finds the
// same row a walk in table order would.
class CommandIndex {
 public:
  CommandIndex() {
    for (const Command& c : kCommands) {
      std::size_t slot = HashNoCase(c.name) & kMask;
      while (FSlots[slot]) slot = (slot + 1) & kMask;
      FSlots[slot] = &c;
    }
  }
  const Command* Find(std::string_view name) const {
    for (std::size_t slot = HashNoCase(name) & kMask; FSlots[slot]; slot = (slot + 1) & kMask)
      if (EqualsNoCase(FSlots[slot]->name, name)) return FSlots[slot];
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 256;  // a power of two, well above the 78 commands
  static constexpr std::size_t kMask = kSlots - 1;
  std::array<const Command*, kSlots> FSlots{};
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name) {
  static const CommandIndex index;
  return index.Find(name);
}

}  // namespace gk
