#include "host/movie_form.h"

#include <algorithm>
#include <cstdint>

#include "host/host.h"
#include "host/main_form.h"
#include "seam/platform.h"

namespace gk {

TMovieForm::TMovieForm(Host& host, TForm* owner, std::string className)
    : TForm(owner, std::move(className)), FHost(host) {}

TMovieForm::~TMovieForm() = default;

std::unique_ptr<TTransparentFlashPlayerControl> TMovieForm::NewPlayer() {
  auto control = std::make_unique<TTransparentFlashPlayerControl>(FHost.Platform().CreatePlayer());
  control->SetParent(this);
  control->OnFlashCall = [this](const std::string& request) { return flashFlashCall(request); };
  return control;
}

void TMovieForm::ConnectMouse() {
  flash->OnMouseDown = [this](MouseButton b, int x, int y) { flashMouseDown(b, x, y); };
  flash->OnMouseUp = [this](MouseButton b, int x, int y) { flashMouseUp(b, x, y); };
  OnMouseMove = [this](int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](MouseButton b, int x, int y) { flashMouseUp(b, x, y); };
}

void TMovieForm::MakeBridge() { FBridge = std::make_unique<TXML>(flash.get(), FHost.BridgeServices()); }

void TMovieForm::FreeBridge() {
  if (!FBridge) return;
  // Items this bridge added to the tray menu would call a movie that is gone.
  if (TMainForm* main = FHost.MainForm()) main->PopupMenu.RemoveItemsOf(FBridge.get());
  std::unique_ptr<TXML> bridge = std::move(FBridge);
  bridge.reset();
}

std::optional<std::string> TMovieForm::flashFlashCall(const std::string& request) {
  if (!FBridge) return std::nullopt;
  return FBridge->HandleCall(request);
}

void TMovieForm::flashMouseDown(MouseButton button, int x, int y) {
  if (MouseCapture() || button != MouseButton::Left) return;
  SetMouseCapture(true);
  FDragOrigin = ClientToScreen({flash->Left() + x, flash->Top() + y});
  FDragLeft = Left();
  FDragTop = Top();
  if (FBridge) FBridge->Fire(ListenerEvent::StartDrag);
}

// Keeps the offset between cursor and window that there was at the press.
void TMovieForm::FormMouseMove(int x, int y) {
  if (!MouseCapture() || !FBridge || !FBridge->FDragEnabled) return;
  Point p = ClientToScreen({x, y});
  SetLeft(
      static_cast<int>(std::clamp<std::int64_t>(std::int64_t{p.x} + FDragLeft - FDragOrigin.x, INT32_MIN, INT32_MAX)));
  SetTop(
      static_cast<int>(std::clamp<std::int64_t>(std::int64_t{p.y} + FDragTop - FDragOrigin.y, INT32_MIN, INT32_MAX)));
}

// The capture goes first, so an error in a callback leaves none behind.
void TMovieForm::flashMouseUp(MouseButton button, int, int) {
  SetMouseCapture(false);
  if (!FBridge) return;
  if (button == MouseButton::Left) {
    FBridge->Fire(ListenerEvent::LClick);
    FBridge->Fire(ListenerEvent::EndDrag);
  } else {
    FBridge->Fire(ListenerEvent::RClick);
  }
}

void TMovieForm::WndProc(Message& message) {
  if (message.Msg == WM_RELOADMOVIE) {
    WMReloadMovie(message);
    message.Result = 1;
  }
}

void TMovieForm::SetUpSecondaryWindow(const std::string& caption) {
  SetBounds(192, 107, 696, 480);
  SetCaption(caption);
  flash = NewPlayer();
  flash->SetBounds(0, 0, 688, 446);
  flash->SetAlignClient(true);
  ConnectMouse();
}

void TMovieForm::StopMovie() {
  flash->Stop();
  flash->StopPlay();
  flash->SetMovie("");
}

}  // namespace gk
