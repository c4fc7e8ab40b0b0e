#pragma once
// Popup menus and their items. The menu keeps its items and what a click on each does; the
// backend only shows the captions and reports which one the user picked.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "seam/lifetime.h"
#include "seam/window_system.h"

namespace gk {

class TMenuItem {
 public:
  std::string Name;     // the component name, if it has one
  std::string Caption;  // "-" shows as a separator
  std::string Hint;
  // Who added the item, for items that must go when their maker goes; none for the menu's own.
  const void* Maker = nullptr;
  std::function<void(TMenuItem& sender)> OnClick;

  void Click() {
    if (OnClick) OnClick(*this);
  }
};

class TPopupMenu {
 public:
  TPopupMenu();
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  std::size_t Count() const { return FItems.size(); }
  TMenuItem& Item(std::size_t i) { return *FItems.at(i); }
  // The position of the item, or -1.
  int IndexOf(const TMenuItem* item) const;
  TMenuItem& Add(std::unique_ptr<TMenuItem> item);
  TMenuItem& Insert(std::size_t index, std::unique_ptr<TMenuItem> item);
  // Removes (and frees) every item this maker added.
  void RemoveItemsOf(const void* maker);

  // Raised after items were added or removed, so that a copy of the menu (the one a tray
  // panel draws) follows.
  std::function<void()> OnChange;

  // Opens the menu at a screen position. The click of the item the user picks runs later, on
  // the GUI thread; an error in it goes to the application's handler.
  void Popup(Point at);

 private:
  std::vector<std::unique_ptr<TMenuItem>> FItems;
  Lifetime FLifetime;
};

}  // namespace gk
