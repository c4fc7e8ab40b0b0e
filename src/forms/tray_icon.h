#pragma once
// The tray icon: a right click opens its popup menu when one is attached; other clicks and the
// left double-click are reported to the program. Errors in the handlers go to the application's
// handler.
#include <functional>
#include <memory>
#include <string>

#include "forms/player_control.h"
#include "seam/tray_icon_backend.h"

namespace gk {

class TPopupMenu;

class TRxTrayIcon {
 public:
  explicit TRxTrayIcon(const std::string& hint);
  ~TRxTrayIcon();
  TRxTrayIcon(const TRxTrayIcon&) = delete;
  TRxTrayIcon& operator=(const TRxTrayIcon&) = delete;

  TPopupMenu* PopupMenu = nullptr;
  std::function<void(MouseButton)> OnClick;
  std::function<void()> OnDblClick;

  // What the backend reports.
  void Click(MouseButton button);
  void DblClick(MouseButton button);

 private:
  std::unique_ptr<TrayIconBackend> FBackend;
};

}  // namespace gk
