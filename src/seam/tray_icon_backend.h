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

  // One entry of the icon's menu as a desktop that draws the menu itself shows it. The id
  // names the same item for as long as the item lives.
  struct MenuEntry {
    int Id = 0;
    std::string Caption;  // "-" is a separator
    bool operator==(const MenuEntry&) const = default;
  };
  // The menu the icon has now (empty: none attached). Desktops whose panel opens the menu
  // itself are given it; the others open the program's own popup on a right click.
  virtual void SetMenu(const std::vector<MenuEntry>& entries) { (void)entries; }

  // Raised by the backend: a click (press and release on the icon) and a double-click.
  std::function<void(MouseButton)> OnClick;
  std::function<void(MouseButton)> OnDblClick;
  // A click that the desktop reports with the screen position a menu should open at.
  std::function<void(MouseButton, Point)> OnClickAt;
  // The entry with this id was picked in a menu the desktop drew itself.
  std::function<void(int)> OnMenuPick;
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
