#pragma once
// The events a movie can listen for. For each, the movie names a function with the command
// AddListen<Event> and switches it off with RemoveListen<Event> (or an empty name); the window
// and tray handlers fire the event on the window's bridge, which calls the function it names.
#include <cstddef>

namespace gk {

enum class ListenerEvent {
  StartDrag,         // the left button pressed over the player control
  EndDrag,           // the left button released, after LClick
  LClick,            // the left button released
  RClick,            // another button released
  TrayIconLClick,    // the tray icon clicked with the left button (main window only)
  TrayIconRClick,    // the tray icon clicked with the right button while it has no menu
  TrayIconDbLClick,  // the tray icon double-clicked with the left button
  TrayIconDbRClick,  // the tray icon double-clicked with the right button (no tray event raises it)
};

constexpr std::size_t kListenerEventCount = static_cast<std::size_t>(ListenerEvent::TrayIconDbRClick) + 1;

}  // namespace gk
