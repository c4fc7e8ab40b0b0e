#pragma once
// The tray icon: a right click opens its popup menu when one is attached; other clicks and the
// left double-click are reported to the program. Errors in the handlers go to the application's
// handler. Desktops whose panel draws the menu itself get a copy of the attached menu, kept in
// step with it, and a pick there runs the item as a pick in the program's own popup does.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "forms/player_control.h"
#include "seam/tray_icon_backend.h"

namespace gk {

class TPopupMenu;
class TMenuItem;

class TRxTrayIcon {
 public:
  explicit TRxTrayIcon(const std::string& hint);
  ~TRxTrayIcon();
  TRxTrayIcon(const TRxTrayIcon&) = delete;
  TRxTrayIcon& operator=(const TRxTrayIcon&) = delete;

  // The menu a right click opens; none: the right click is reported instead.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);

  std::function<void(MouseButton)> OnClick;
  std::function<void()> OnDblClick;

  // What the backend reports. at: where a menu opens; none: at the mouse pointer.
  void Click(MouseButton button, std::optional<Point> at = std::nullopt);
  void DblClick(MouseButton button);
  void MenuPick(int id);

 private:
  // Hands the backend the attached menu's entries as they are now.
  void SyncMenu();

  std::unique_ptr<TrayIconBackend> FBackend;
  TPopupMenu* FPopupMenu = nullptr;
  // The ids the backend knows the attached menu's items by; an item keeps its id while it lives.
  std::map<const TMenuItem*, int> FMenuIds;
  int FNextMenuId = 1;
};

}  // namespace gk
