// The listener commands: the movie names a function for an event, and the window and tray
// handlers call it (through the bridge's firers) when the event happens.
#include "bridge/txml.h"
#include "commands/handlers.h"

namespace gk {
namespace {

std::optional<Reply> Listen(std::string& listener, const Arguments& args) {
  listener = args.Text(0);  // an empty name switches the listener off
  return std::nullopt;
}

// Arguments sent to the remove commands are ignored.
std::optional<Reply> Unlisten(std::string& listener) {
  listener.clear();
  return std::nullopt;
}

}  // namespace

std::optional<Reply> DoAddListenStartDrag(TXML& b, const Arguments& args) { return Listen(b.FOnStartDrag, args); }
std::optional<Reply> DoAddListenEndDrag(TXML& b, const Arguments& args) { return Listen(b.FOnEndDrag, args); }
std::optional<Reply> DoAddListenLClick(TXML& b, const Arguments& args) { return Listen(b.FOnLClick, args); }
std::optional<Reply> DoAddListenRClick(TXML& b, const Arguments& args) { return Listen(b.FOnRClick, args); }
std::optional<Reply> DoAddListenTrayIconLClick(TXML& b, const Arguments& args) {
  return Listen(b.FOnTrayIconLClick, args);
}
std::optional<Reply> DoAddListenTrayIconRClick(TXML& b, const Arguments& args) {
  return Listen(b.FOnTrayIconRClick, args);
}
std::optional<Reply> DoAddListenTrayIconDbLClick(TXML& b, const Arguments& args) {
  return Listen(b.FOnTrayIconDbLClick, args);
}
std::optional<Reply> DoAddListenTrayIconDbRClick(TXML& b, const Arguments& args) {
  return Listen(b.FOnTrayIconDbRClick, args);
}

std::optional<Reply> DoRemoveListenStartDrag(TXML& b, const Arguments&) { return Unlisten(b.FOnStartDrag); }
std::optional<Reply> DoRemoveListenEndDrag(TXML& b, const Arguments&) { return Unlisten(b.FOnEndDrag); }
std::optional<Reply> DoRemoveListenLClick(TXML& b, const Arguments&) { return Unlisten(b.FOnLClick); }
std::optional<Reply> DoRemoveListenRClick(TXML& b, const Arguments&) { return Unlisten(b.FOnRClick); }
std::optional<Reply> DoRemoveListenTrayIconLClick(TXML& b, const Arguments&) { return Unlisten(b.FOnTrayIconLClick); }
std::optional<Reply> DoRemoveListenTrayIconRClick(TXML& b, const Arguments&) { return Unlisten(b.FOnTrayIconRClick); }
std::optional<Reply> DoRemoveListenTrayIconDbLClick(TXML& b, const Arguments&) {
  return Unlisten(b.FOnTrayIconDbLClick);
}
std::optional<Reply> DoRemoveListenTrayIconDbRClick(TXML& b, const Arguments&) {
  return Unlisten(b.FOnTrayIconDbRClick);
}

}  // namespace gk
