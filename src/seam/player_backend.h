#pragma once
// What a Flash player offers the player control (forms/player_control.h): a backend plays the
// movie (a scripted player on the simulated desktop, Ruffle in a web view on Linux) and hands the
// movie's calls to its control.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace gk {

class TTransparentFlashPlayerControl;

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

}  // namespace gk
