#pragma once
// What every movie window shares: one player control, one bridge, the flash-call hand-over, the
// drag with the left button, the mouse callbacks and the reload message.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/txml.h"
#include "forms/form.h"
#include "forms/player_control.h"

namespace gk {

class Host;

// WM_USER + 16: a window is to load another movie; the text is the path after the executable's folder.
constexpr unsigned WM_RELOADMOVIE = 0x0410;

class TMovieForm : public TForm {
 public:
  // `host` is the host the window belongs to; it outlives the window.
  TMovieForm(Host& host, TForm* owner, std::string className);
  ~TMovieForm() override;

  std::unique_ptr<TTransparentFlashPlayerControl> flash;
  Point FDragOrigin;
  int FDragLeft = 0;
  int FDragTop = 0;
  std::unique_ptr<TXML> FBridge;

  std::optional<std::string> flashFlashCall(const std::string& request);
  void flashMouseDown(MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void flashMouseUp(MouseButton button, int x, int y);

 protected:
  Host& FHost;
  // A new player control on this form, its flash calls going to flashFlashCall.
  std::unique_ptr<TTransparentFlashPlayerControl> NewPlayer();
  // Connects the control's mouse events and the form's to the drag and click handlers.
  void ConnectMouse();
  void MakeBridge();
  // The settings both secondary window classes start with: position, size, caption, and the
  // player control filling the client area with its mouse connected.
  void SetUpSecondaryWindow(const std::string& caption);
  // Stops the movie and unloads it, as a secondary window does before it goes.
  void StopMovie();
  // Frees the bridge, and with it the menu items it added, so that later events find none.
  void FreeBridge();
  void WndProc(Message& message) override;
  virtual void WMReloadMovie(Message& message) = 0;
};

// Takes a window out of its class's list: the first entry that is it, the rest keeping their order.
template <class Form>
void RemoveFromList(std::vector<Form*>& list, const Form* form) {
  auto it = std::find(list.begin(), list.end(), form);
  if (it != list.end()) list.erase(it);
}

}  // namespace gk
