// Menus: the movie adds items to the main window's tray menu and attaches that menu to the tray
// icon or to the main window's player control. PopMessage shows nothing.
#include "bridge/txml.h"
#include "commands/handlers.h"
#include "commands/window_access.h"
#include "forms/popup_menu.h"

namespace gk {

// The item goes directly before N, after every item added earlier; its click calls the movie
// function the item's hint names, and the item goes when the bridge does.
std::optional<Reply> DoAddMenu(CommandContext& context, const Arguments& args) {
  std::string caption = args.Text(0);
  std::string function = args.Text(1);
  TMainForm& main = TheMainForm(context);
  TXML& bridge = context.bridge;
  auto item = std::make_unique<TMenuItem>();
  item->Caption = caption;
  item->Hint = function;
  item->Maker = &bridge;
  item->OnClick = [&bridge](TMenuItem& sender) { bridge.SendCallback(sender.Hint); };
  int at = main.PopupMenu.IndexOf(main.N);
  main.PopupMenu.Insert(at < 0 ? main.PopupMenu.Count() : static_cast<std::size_t>(at), std::move(item));
  return std::nullopt;
}

std::optional<Reply> DoTrayMenuShow(CommandContext& context, const Arguments&) {
  TMainForm& main = TheMainForm(context);
  main.TrayIcon->SetPopupMenu(&main.PopupMenu);
  return std::nullopt;
}

std::optional<Reply> DoTrayMenuHide(CommandContext& context, const Arguments&) {
  TheMainForm(context).TrayIcon->SetPopupMenu(nullptr);
  return std::nullopt;
}

std::optional<Reply> DoMainMenuShow(CommandContext& context, const Arguments&) {
  TMainForm& main = TheMainForm(context);
  main.flash->SetPopupMenu(&main.PopupMenu);
  return std::nullopt;
}

std::optional<Reply> DoMainMenuHide(CommandContext& context, const Arguments&) {
  TheMainForm(context).flash->SetPopupMenu(nullptr);
  return std::nullopt;
}

// Reads its two texts and shows nothing.
std::optional<Reply> DoPopMessage(CommandContext&, const Arguments& args) {
  args.Text(0);
  args.Text(1);
  return std::nullopt;
}

}  // namespace gk
