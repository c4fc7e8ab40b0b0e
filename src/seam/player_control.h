#pragma once
// The player control: one Flash player in a window. Its portable half lives here (the hand-over
// of the movie's calls and their replies, error containment at the flash-call boundary, the movie
// properties); a PlayerBackend does the playing (a scripted player on the simulated desktop,
// Ruffle in a web view on Linux).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "seam/lifetime.h"

namespace gk {

class TTransparentFlashPlayerControl;
class TForm;
class TPopupMenu;

// The movie reported failure, or has no function of the name the host called.
class PlayerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PlayerBackend {
 public:
  virtual ~PlayerBackend() = default;
  // The control this backend plays for; the backend hands the movie's calls to
  // control.DeliverFlashCall().
  virtual void Attach(TTransparentFlashPlayerControl& control) = 0;
  virtual void LoadMovieBytes(std::span<const std::uint8_t> swf) = 0;
  // An empty path unloads the movie.
  virtual void LoadMoviePath(const std::string& path) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Rewind() = 0;
  virtual void GotoFrame(int frame) = 0;
  virtual void Refresh() = 0;
  // Runs a function the movie registered, at once; throws PlayerError when there is none.
  virtual std::string CallFunction(const std::string& request) = 0;
  virtual void SetTransparent(bool transparent) = 0;
  // The reply to the movie's call in progress, as the control hands it over before the call
  // returns. A player that takes its replies this way (an ActiveX player does) passes it on; the
  // others take the reply DeliverFlashCall gives back, and ignore this.
  virtual void SetReturnValue(const std::string& reply) { (void)reply; }
  // Where the control now sits: its form's native window (0 when none) and its bounds in that
  // window's client area. Backends that draw into real windows move their view there.
  virtual void Place(std::uint32_t window, int left, int top, int width, int height, bool visible) {
    (void)window, (void)left, (void)top, (void)width, (void)height, (void)visible;
  }
};

enum class MouseButton { Left, Right, Middle };

class TTransparentFlashPlayerControl {
 public:
  explicit TTransparentFlashPlayerControl(std::unique_ptr<PlayerBackend> backend);
  ~TTransparentFlashPlayerControl();
  TTransparentFlashPlayerControl(const TTransparentFlashPlayerControl&) = delete;
  TTransparentFlashPlayerControl& operator=(const TTransparentFlashPlayerControl&) = delete;

  // Movie operations.
  const std::string& Movie() const { return FMovie; }
  void SetMovie(const std::string& path);
  void LoadMovieFromStream(std::span<const std::uint8_t> swf);
  void Play();
  void Stop();
  void StopPlay();
  void Rewind();
  void GotoFrame(int frame);
  void Refresh();
  bool Playing() const { return FPlaying; }

  bool MakeParentTransparent() const { return FMakeParentTransparent; }
  void SetMakeParentTransparent(bool transparent);

  // Host to movie: runs the movie function named in the request at once and gives back its
  // response text; throws PlayerError when the movie registered no such function.
  std::string CallFunction(const std::string& request);

  // Answers the movie's call in progress: hands the reply to the player.
  void SetReturnValue(const std::string& reply);

  // Raised with the request text (UTF-8) of each call of the movie, while the movie waits; gives
  // back the reply, or nothing for none.
  std::function<std::optional<std::string>(const std::string& request)> OnFlashCall;
  std::function<void(MouseButton button, int x, int y)> OnMouseDown;
  std::function<void(MouseButton button, int x, int y)> OnMouseUp;

  // Backend entry point for a call of the movie: raises OnFlashCall, answers through
  // SetReturnValue, and gives back the reply, or nothing when there is none. This is the one
  // place an error on the way of a request ends: it is reported to the trace and goes no
  // further, so the request has no reply and the error never reaches the player.
  std::optional<std::string> DeliverFlashCall(const std::string& request);

  PlayerBackend& Backend() { return *FBackend; }
  // A call of the movie is in progress on this control (the control must outlive it).
  bool InCall() const { return FLifetime.InCall(); }

  // ---- Its place in a form ----
  // The form the control sits on (none until it is placed); the form fits itself or the
  // control to each other as its auto-size and the control's alignment say.
  TForm* Parent() const { return FParent; }
  void SetParent(TForm* form);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetBounds(int left, int top, int width, int height);
  void SetWidth(int width);
  void SetHeight(int height);
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  // Aligned to fill its form's client area.
  bool AlignClient() const { return FAlignClient; }
  void SetAlignClient(bool align);
  // The menu a right click over the control opens; none by default.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }

 private:
  std::unique_ptr<PlayerBackend> FBackend;
  std::string FMovie;
  bool FPlaying = false;
  bool FMakeParentTransparent = false;
  TForm* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FAlignClient = false;
  TPopupMenu* FPopupMenu = nullptr;
  // The movie's calls in progress, which nest when a handler calls the movie; each is also a
  // call of the control's form (seam/lifetime.h).
  Lifetime FLifetime;
};

}  // namespace gk
