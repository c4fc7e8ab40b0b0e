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

    // INI files and saved values

    // Window creation

    // Menus

    // Closing, window state, taskbar; message pop-up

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
