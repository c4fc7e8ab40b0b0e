// Menus: the movie adds items to the main window's tray menu and attaches that menu to the tray
// icon or to the main window's player control. PopMessage shows nothing.
#include "bridge/txml.h"
#include "commands/window_access.h"
#include "forms/popup_menu.h"

namespace gk {

// The item goes directly before N, after every item added earlier; its click reaches this
// bridge, and the item goes when the bridge does.
void TXML::DoAddMenu() {
  if (ArgCount() != 2) return;
  std::string caption = ReadArgText(0);
  std::string function = ReadArgText(1);
  TMainForm& main = TheMainForm();
  auto item = std::make_unique<TMenuItem>();
  item->Caption = caption;
  item->Hint = function;
  item->Maker = this;
  item->OnClick = [this](TMenuItem& sender) { MenuItemClick(sender); };
  int at = main.PopupMenu.IndexOf(main.N);
  main.PopupMenu.Insert(at < 0 ? main.PopupMenu.Count() : static_cast<std::size_t>(at), std::move(item));
}

void TXML::MenuItemClick(TMenuItem& sender) { SendCallback(sender.Hint); }

void TXML::DoTrayMenuShow() { TheMainForm().TrayIcon->PopupMenu = &TheMainForm().PopupMenu; }
void TXML::DoTrayMenuHide() { TheMainForm().TrayIcon->PopupMenu = nullptr; }
void TXML::DoMainMenuShow() { TheMainForm().flash->SetPopupMenu(&TheMainForm().PopupMenu); }
void TXML::DoMainMenuHide() { TheMainForm().flash->SetPopupMenu(nullptr); }

// Reads its two texts and shows nothing.
void TXML::DoPopMessage() {
  if (ArgCount() != 2) return;
  ReadArgText(0);
  ReadArgText(1);
}

}  // namespace gk
