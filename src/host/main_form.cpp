/*
 * Builds the main window with its tray icon and player, and loads its movies. The constructor sets
 * up the window, menu and tray callbacks and makes the player; FormCreate then makes the bridge
 * and loads the bridge movie before the skin. Tray clicks go to the bridge as events.
 */
#include "host/main_form.h"

#include "host/bridge_movie.h"
#include "host/flash_form.h"
#include "host/flash_loader.h"
#include "host/host.h"
#include "host/transparent_flash_form.h"
#include "util/paths.h"

namespace gk {

namespace {
std::unique_ptr<TMenuItem> MenuItem(const char* name, const char* caption, std::function<void(TMenuItem&)> click) {
  auto item = std::make_unique<TMenuItem>();
  item->Name = name;
  item->Caption = caption;
  item->OnClick = std::move(click);
  return item;
}
}  // namespace

TMainForm::TMainForm(Host& host) : TMovieForm(host, nullptr, "TMainForm") {
  // The form file's settings.
  SetBorderStyle(TBorderStyle::bsNone);
  SetBounds(495, 225, 426, 364);
  SetCaption("Vantok");
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetMinSize(125, 50);

  Exit1 = &PopupMenu.Add(MenuItem("Exit1", "退出蓝雀", [this](TMenuItem&) { Exit1Click(); }));
  // Inserting at 0 and 1 pushes Exit1 down, so the menu reads N, N1, Exit1.
  N = &PopupMenu.Insert(0, MenuItem("N", "显示蓝雀", [this](TMenuItem&) { NClick(); }));
  N1 = &PopupMenu.Insert(1, MenuItem("N1", "-", nullptr));
  TrayIcon = std::make_unique<TRxTrayIcon>("Vantok");
  // PopupMenu is declared before TrayIcon, so it is destroyed after the icon that refers to it.
  TrayIcon->SetPopupMenu(&PopupMenu);
  TrayIcon->OnClick = [this](MouseButton b) { TrayIconClick(b); };
  TrayIcon->OnDblClick = [this] { TrayIconDbLClick(); };

  flash = NewPlayer();
  flash->SetBounds(1, 0, 0, 9);
  ConnectMouse();
  FormCreate();
}

TMainForm::~TMainForm() {
  // The bridge and the secondary windows are freed while the host still names this form as its
  // main window.
  FormDestroy();
  FHost.FormGone(*this);
}

void TMainForm::FormCreate() {
  MakeBridge();
  // Lowers the constructor's 125 by 50, so the window can follow a smaller player.
  SetMinSize(1, 1);
  flash->SetVisible(true);
  LoadBridgeMovie(*flash, FHost);
  TFlashLoader* pack = FHost.Pack();
  if (const std::string& skin = FHost.SkinMovie(); !skin.empty()) {
    flash->SetMovie(skin);
  } else if (pack && pack->FHasPack) {
    pack->LoadMainMovie(*flash);
  } else {
    flash->SetMovie(ResolveMoviePath("skin.swf"));
  }
  SetAutoSize(true);
  flash->Play();
}

void TMainForm::FormDestroy() {
  FreeBridge();
  FreeAllFlashForms(FHost);
  FreeAllTransparentFlashForms(FHost);
}

void TMainForm::TrayIconClick(MouseButton button) {
  // The icon is made before the bridge and outlives it, so a click can find none.
  if (!FBridge) return;
  if (button == MouseButton::Left) FBridge->Fire(ListenerEvent::TrayIconLClick);
  if (button == MouseButton::Right) FBridge->Fire(ListenerEvent::TrayIconRClick);
}

void TMainForm::TrayIconDbLClick() {
  if (FBridge) FBridge->Fire(ListenerEvent::TrayIconDbLClick);
}

void TMainForm::TrayIconDbRClick() {
  if (FBridge) FBridge->Fire(ListenerEvent::TrayIconDbRClick);
}

void TMainForm::NClick() { Show(); }

void TMainForm::Exit1Click() { Close(); }

// Replaces the movie in the existing player; the bridge is not made again.
void TMainForm::WMReloadMovie(Message& message) {
  flash->SetMovie(ResolveMoviePath(message.LParamText));
  flash->GotoFrame(1);
  flash->Play();
}

}  // namespace gk
