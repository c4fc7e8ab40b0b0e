/*
 * Joins the tray backend to the program's handlers and to an attached popup menu. Clicks either
 * open the menu or go to the handlers; the menu's OnChange leads to SyncMenu, which gives the
 * backend fresh entries, and their ids come back through MenuPick.
 */
#include "forms/tray_icon.h"

#include "forms/application.h"
#include "forms/popup_menu.h"
#include "seam/platform.h"
#include "seam/window_system.h"

namespace gk {

TRxTrayIcon::TRxTrayIcon(const std::string& hint) : FBackend(CurrentPlatform().CreateTrayIcon()) {
  FBackend->OnClick = [this](MouseButton b) { Click(b); };
  FBackend->OnClickAt = [this](MouseButton b, Point at) { Click(b, at); };
  FBackend->OnDblClick = [this](MouseButton b) { DblClick(b); };
  FBackend->OnMenuPick = [this](int id) { MenuPick(id); };
  FBackend->ShowIcon(hint);
}

TRxTrayIcon::~TRxTrayIcon() {
  // The menu is not owned here, and its OnChange holds this icon's address. It must therefore
  // still exist now, or have been detached with SetPopupMenu(nullptr) before.
  if (FPopupMenu) FPopupMenu->OnChange = nullptr;
  FBackend->HideIcon();
}

void TRxTrayIcon::SetPopupMenu(TPopupMenu* menu) {
  if (FPopupMenu) FPopupMenu->OnChange = nullptr;
  FPopupMenu = menu;
  if (FPopupMenu) FPopupMenu->OnChange = [this] { SyncMenu(); };
  SyncMenu();
}

void TRxTrayIcon::SyncMenu() {
  std::vector<TrayIconBackend::MenuEntry> entries;
  // Built afresh so that items no longer in the menu lose their ids. Numbers are not handed out
  // again: with A as 1 and B as 2, replacing A by C leaves B at 2 and makes C 3, so a late pick of
  // 1 matches nothing.
  std::map<const TMenuItem*, int> ids;
  for (std::size_t i = 0; FPopupMenu && i < FPopupMenu->Count(); ++i) {
    const TMenuItem* item = &FPopupMenu->Item(i);
    auto known = FMenuIds.find(item);
    int id = known != FMenuIds.end() ? known->second : FNextMenuId++;
    ids[item] = id;
    entries.push_back({id, item->Caption});
  }
  FMenuIds = std::move(ids);
  // With no menu attached the list is empty, which clears the backend's copy.
  FBackend->SetMenu(entries);
}

void TRxTrayIcon::Click(MouseButton button, std::optional<Point> at) {
  try {
    // With a menu attached, OnClick never hears of right clicks.
    if (button == MouseButton::Right && FPopupMenu) {
      FPopupMenu->Popup(at ? *at : CurrentPlatform().Windows().GetCursorPos());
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

// A pick that arrives after its item went (or after the menu was taken away) does nothing.
void TRxTrayIcon::MenuPick(int id) {
  if (!FPopupMenu) return;
  for (const auto& [item, known] : FMenuIds) {
    if (known != id) continue;
    int index = FPopupMenu->IndexOf(item);
    if (index < 0) return;
    try {
      FPopupMenu->Item(static_cast<std::size_t>(index)).Click();
    } catch (...) {
      Application().HandleException(std::current_exception());
    }
    return;
  }
}

}  // namespace gk
