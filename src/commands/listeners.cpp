// The listener commands: the movie names a function for an event, and the window and tray
// handlers call it (by firing the event on the bridge) when the event happens. Each event has
// its pair of commands under its historical name.
#include "bridge/txml.h"
#include "commands/handlers.h"

namespace gk {
namespace {

std::optional<Reply> Listen(CommandContext& context, ListenerEvent event, const Arguments& args) {
  context.bridge.Listen(event, args.Text(0));  // an empty name switches the listener off
  return std::nullopt;
}

// Arguments sent to the remove commands are ignored.
std::optional<Reply> StopListening(CommandContext& context, ListenerEvent event) {
  context.bridge.StopListening(event);
  return std::nullopt;
}

}  // namespace

std::optional<Reply> DoAddListenStartDrag(CommandContext& context, const Arguments& args) {
  return Listen(context, ListenerEvent::StartDrag, args);
}
std::optional<Reply> DoAddListenEndDrag(CommandContext& context, const Arguments& args) {
  return Listen(context, ListenerEvent::EndDrag, args);
}
std::optional<Reply> DoAddListenLClick(CommandContext& context, const Arguments& args) {
  return Listen(context, ListenerEvent::LClick, args);
}
std::optional<Reply> DoAddListenRClick(CommandContext& context, const Arguments& args) {
  return Listen(context, ListenerEvent::RClick, args);
}
std::optional<Reply> DoAddListenTrayIconLClick(CommandContext& context, const Arguments& args) {
  return Listen(context, ListenerEvent::TrayIconLClick, args);
}
std::optional<Reply> DoAddListenTrayIconRClick(CommandContext& context, const Arguments& args) {
  return Listen(context, ListenerEvent::TrayIconRClick, args);
}
std::optional<Reply> DoAddListenTrayIconDbLClick(CommandContext& context, const Arguments& args) {
  return Listen(context, ListenerEvent::TrayIconDbLClick, args);
}
std::optional<Reply> DoAddListenTrayIconDbRClick(CommandContext& context, const Arguments& args) {
  return Listen(context, ListenerEvent::TrayIconDbRClick, args);
}

std::optional<Reply> DoRemoveListenStartDrag(CommandContext& context, const Arguments&) {
  return StopListening(context, ListenerEvent::StartDrag);
}
std::optional<Reply> DoRemoveListenEndDrag(CommandContext& context, const Arguments&) {
  return StopListening(context, ListenerEvent::EndDrag);
}
std::optional<Reply> DoRemoveListenLClick(CommandContext& context, const Arguments&) {
  return StopListening(context, ListenerEvent::LClick);
}
std::optional<Reply> DoRemoveListenRClick(CommandContext& context, const Arguments&) {
  return StopListening(context, ListenerEvent::RClick);
}
std::optional<Reply> DoRemoveListenTrayIconLClick(CommandContext& context, const Arguments&) {
  return StopListening(context, ListenerEvent::TrayIconLClick);
}
std::optional<Reply> DoRemoveListenTrayIconRClick(CommandContext& context, const Arguments&) {
  return StopListening(context, ListenerEvent::TrayIconRClick);
}
std::optional<Reply> DoRemoveListenTrayIconDbLClick(CommandContext& context, const Arguments&) {
  return StopListening(context, ListenerEvent::TrayIconDbLClick);
}
std::optional<Reply> DoRemoveListenTrayIconDbRClick(CommandContext& context, const Arguments&) {
  return StopListening(context, ListenerEvent::TrayIconDbRClick);
}

}  // namespace gk
