#pragma once
// The notification-area icon and the popup menus it (and a player control) opens. The backend
// shows the icon and the menu; what a click means lives in the portable tray icon and menu.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "seam/player_backend.h"
#include "seam/window_system.h"

namespace gk {

class TrayIconBackend {
 public:
  virtual ~TrayIconBackend() = default;
  virtual void ShowIcon(const std::string& hint) = 0;
  virtual void HideIcon() = 0;
  // Raised by the backend: a click (press and release on the icon) and a double-click.
  std::function<void(MouseButton)> OnClick;
  std::function<void(MouseButton)> OnDblClick;
};

class PopupMenus {
 public:
  virtual ~PopupMenus() = default;
  // Opens a menu of these captions ("-" is a separator) at a screen position; when the user
  // picks an entry the backend calls choose with its index, on the GUI thread.
  virtual void TrackPopupMenu(const std::vector<std::string>& captions, Point at,
                              std::function<void(std::size_t)> choose) = 0;
};

}  // namespace gk
