#pragma once
// The main window: borderless, on top of other windows, sized to its player control, which plays
// the bridge movie and then the skin. It owns the tray icon with its menu and every secondary
// window; closing it ends the program.
#include <memory>

#include "host/movie_form.h"
#include "forms/popup_menu.h"
#include "forms/tray_icon.h"

namespace gk {

class TMainForm : public TMovieForm {
 public:
  explicit TMainForm(Host& host);
  ~TMainForm() override;

  TPopupMenu PopupMenu;
  TMenuItem* Exit1 = nullptr;
  std::unique_ptr<TRxTrayIcon> TrayIcon;
  TMenuItem* N = nullptr;
  TMenuItem* N1 = nullptr;

  void TrayIconClick(MouseButton button);
  void TrayIconDbLClick();
  // No tray event is bound to it: a right double-click on the icon raises nothing.
  void TrayIconDbRClick();
  void NClick();
  void Exit1Click();

 protected:
  void WMReloadMovie(Message& message) override;

 private:
  void FormCreate();
  void FormDestroy();
};

}  // namespace gk
