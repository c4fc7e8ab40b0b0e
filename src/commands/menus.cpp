// Menus: the movie adds items to the main window's tray menu and attaches that menu to the tray
// icon or to the main window's player control. PopMessage shows nothing.
#include "bridge/txml.h"
#include "commands/handlers.h"
#include "commands/window_access.h"
#include "forms/popup_menu.h"

namespace gk {

// The item goes directly before N, after every item added earlier; its click calls the movie
// function the item's hint names, and the item goes when the bridge does.
std::optional<Reply> DoAddMenu(TXML& bridge, const Arguments& args) {
  std::string caption = args.Text(0);
  std::string function = args.Text(1);
  TMainForm& main = TheMainForm();
  auto item = std::make_unique<TMenuItem>();
  item->Caption = caption;
  item->Hint = function;
  item->Maker = &bridge;
  item->OnClick = [&bridge](TMenuItem& sender) { bridge.SendCallback(sender.Hint); };
  int at = main.PopupMenu.IndexOf(main.N);
  main.PopupMenu.Insert(at < 0 ? main.PopupMenu.Count() : static_cast<std::size_t>(at), std::move(item));
  return std::nullopt;
}

std::optional<Reply> DoTrayMenuShow(TXML&, const Arguments&) {
  TheMainForm().TrayIcon->SetPopupMenu(&TheMainForm().PopupMenu);
  return std::nullopt;
}

std::optional<Reply> DoTrayMenuHide(TXML&, const Arguments&) {
  TheMainForm().TrayIcon->SetPopupMenu(nullptr);
  return std::nullopt;
}

std::optional<Reply> DoMainMenuShow(TXML&, const Arguments&) {
  TheMainForm().flash->SetPopupMenu(&TheMainForm().PopupMenu);
  return std::nullopt;
}

std::optional<Reply> DoMainMenuHide(TXML&, const Arguments&) {
  TheMainForm().flash->SetPopupMenu(nullptr);
  return std::nullopt;
}

// Reads its two texts and shows nothing.
std::optional<Reply> DoPopMessage(TXML&, const Arguments& args) {
  args.Text(0);
  args.Text(1);
  return std::nullopt;
}

}  // namespace gk
