#include "forms/tray_icon.h"

#include "forms/application.h"
#include "forms/popup_menu.h"
#include "seam/platform.h"
#include "seam/window_system.h"

namespace gk {

TRxTrayIcon::TRxTrayIcon(const std::string& hint) : FBackend(CurrentPlatform().CreateTrayIcon()) {
  FBackend->OnClick = [this](MouseButton b) { Click(b); };
  FBackend->OnDblClick = [this](MouseButton b) { DblClick(b); };
  FBackend->ShowIcon(hint);
}

TRxTrayIcon::~TRxTrayIcon() { FBackend->HideIcon(); }

void TRxTrayIcon::Click(MouseButton button) {
  try {
    if (button == MouseButton::Right && PopupMenu) {
      PopupMenu->Popup(CurrentPlatform().Windows().GetCursorPos());
      return;
    }
    if (OnClick) OnClick(button);
  } catch (...) {
    Application().HandleException(std::current_exception());
  }
}

// Only the left double-click is an event of the icon; a right double-click means nothing.
void TRxTrayIcon::DblClick(MouseButton button) {
  try {
    if (button == MouseButton::Left && OnDblClick) OnDblClick();
  } catch (...) {
    Application().HandleException(std::current_exception());
  }
}

}  // namespace gk
