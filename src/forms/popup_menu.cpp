/*
 * Keeps the menu's items and turns a pick reported by the platform into a click on the right one.
 * Changes to the list raise OnChange, and Popup works on a snapshot because the list may change
 * before the pick arrives.
 */
#include "forms/popup_menu.h"

#include <algorithm>

#include "forms/application.h"
#include "seam/platform.h"
#include "seam/tray_icon_backend.h"

namespace gk {

TPopupMenu::TPopupMenu() = default;

TPopupMenu::~TPopupMenu() = default;

int TPopupMenu::IndexOf(const TMenuItem* item) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

TMenuItem& TPopupMenu::Add(std::unique_ptr<TMenuItem> item) { return Insert(FItems.size(), std::move(item)); }

TMenuItem& TPopupMenu::Insert(std::size_t index, std::unique_ptr<TMenuItem> item) {
  index = std::min(index, FItems.size());
  // The reference is to the item itself, not to its slot, so it stays good when the vector grows.
  TMenuItem& added = **FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  if (OnChange) OnChange();
  return added;
}

void TPopupMenu::RemoveItemsOf(const void* maker) {
  // Null marks the menu's own items, so letting it through would remove them all.
  if (!maker) return;
  if (std::erase_if(FItems, [maker](const std::unique_ptr<TMenuItem>& item) { return item->Maker == maker; }) &&
      OnChange)
    OnChange();
}

void TPopupMenu::Popup(Point at) {
  std::vector<std::string> captions;
  std::vector<const TMenuItem*> shown;
  for (const auto& item : FItems) {
    captions.push_back(item->Caption);
    shown.push_back(item.get());
  }
  // The pick may come after the menu has gone.
  CurrentPlatform().Menus().TrackPopupMenu(captions, at, [this, token = FLifetime.Token(), shown](std::size_t index) {
    // The token comes first, since nothing of the menu may be touched once it has gone. The index
    // counts in the snapshot: if item 2 was picked and another was inserted at 0 meanwhile,
    // IndexOf finds it at 3.
    if (!token.Alive() || index >= shown.size()) return;
    // The item may have gone while the menu was open (its maker was destroyed).
    int now = IndexOf(shown[index]);
    if (now < 0) return;
    try {
      FItems[static_cast<std::size_t>(now)]->Click();
    } catch (...) {
      Application().HandleException(std::current_exception());
    }
  });
}

}  // namespace gk
