// The listeners: the movie names a function for an event (through the listener commands), and the
// window and tray handlers fire the event, which calls that function.
#include <cstddef>

#include "bridge/txml.h"

namespace gk {
namespace {

std::size_t IndexOf(ListenerEvent event) { return static_cast<std::size_t>(event); }

}  // namespace

void TXML::Listen(ListenerEvent event, std::string function) { FListeners[IndexOf(event)] = std::move(function); }

void TXML::StopListening(ListenerEvent event) { FListeners[IndexOf(event)].clear(); }

const std::string& TXML::Listener(ListenerEvent event) const { return FListeners[IndexOf(event)]; }

void TXML::Fire(ListenerEvent event) {
  // Copied: the movie function may change the listener while it runs.
  const std::string function = Listener(event);
  if (!function.empty()) SendCallback(function);
}

}  // namespace gk
