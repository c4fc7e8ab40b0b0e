// A Flash movie playing inside a WebKitGTK web view with the Ruffle player, and the Flash
// external-interface protocol carried synchronously in both directions.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "flash_context.h"
#include "seam/lifetime.h"

namespace gk::gtk {

class PlayerPage;

class FlashView {
 public:
  // Uses the process's shared context (FlashContext::Shared()) by default.
  FlashView();
  explicit FlashView(FlashContext& context);
  ~FlashView();
  FlashView(const FlashView&) = delete;
  FlashView& operator=(const FlashView&) = delete;

  // The web view, to be put into a GtkWindow. The view owns it.
  GtkWidget* Widget() const;

  // Movie to host: runs on the GUI thread, synchronously while the movie waits, with the
  // external-interface request text, e.g.
  //   <invoke name="SetSize" returntype="xml"><arguments><number>300</number><number>200</number></arguments></invoke>
  // Returns the reply text (e.g. <number>5</number>) or std::nullopt for no reply, which the
  // movie's call sees as undefined. An exception thrown here is dropped with the request (no reply).
  std::function<std::optional<std::string>(const std::string& request)> OnFlashCall;

  // Host to movie: runs a function the movie registered with ExternalInterface.addCallback,
  // synchronously; request is an <invoke name="f" returntype="xml"><arguments>...</arguments></invoke>
  // text. Returns the function's result as reply text (<undefined/> when it returned nothing).
  // Throws std::runtime_error when the movie registered no such function or it failed.
  std::string CallFunction(const std::string& request);

  // Replace level 0 with a movie; the player's _global object and registered callbacks stay.
  // Before the player has started, the last movie given waits and loads when it is ready.
  void LoadMovie(std::vector<std::uint8_t> swf);
  void LoadMovieFile(const std::string& path);  // throws std::runtime_error when unreadable

  // The root timeline. GotoFrame counts from 0 (frame 0 is the first frame) and stops there;
  // Rewind goes to the first frame and stops.
  void Play();
  void Stop();
  void Rewind();
  void GotoFrame(int frame);

  // Transparent: the view draws only what the movie draws (its window needs an RGBA visual:
  // see UseRgbaVisual). Opaque: the movie's background colour fills the view.
  void SetTransparent(bool transparent);
  bool Transparent() const { return FTransparent; }
  // Gives a not yet realized toplevel window an RGBA visual and a transparent background, so
  // a transparent view shows the desktop through it. Returns false when the screen has none.
  static bool UseRgbaVisual(GtkWidget* window);

  // Told each time the player's start failed: what happened (one line) and whether the player is
  // being started again (false: it gave up, and the view stays empty). Problems from before the
  // call, while the view's page was started ahead of need, are told at once.
  void SetStartProblemHandler(std::function<void(const std::string& message, bool retrying)> handler);
  // Told when the view's player waits for its turn to start (a few start at once; the view
  // shows nothing meanwhile) and when it starts after waiting. Told at once of earlier ones.
  void SetStartNoticeHandler(std::function<void(const std::string& message)> handler);

  // True once the player has started and movies load at once.
  bool Ready() const;

 private:
  // Movie operations run in order, once the player has started; each load holds back what
  // follows until the page says the new movie has entered its first frame, so a movie loaded
  // right after another still finds what the first one's script left in _global.
  void Enqueue(std::function<void()> action);
  void RunQueue();
  void StartLoad(const std::string& url);
  void MovieLoaded(const std::string& url);
  void ApplyBackground();

  FlashContext& FContext;
  std::unique_ptr<PlayerPage> FPage;
  bool FTransparent = false;
  std::uint32_t FMovieBackground = 0xFFFFFF;
  std::vector<std::string> FMovieUrls;  // served movies still in use, newest last
  std::deque<std::function<void()>> FQueue;
  std::string FLoadingUrl;  // the load in progress, if any
  // A movie operation, and the movie's calls to the host inside it, may destroy the view (as
  // closing its window does): what runs later, or goes on after such a call, asks its token.
  Lifetime FLifetime;
};

// The background colour (0xRRGGBB) a SWF declares, or nullopt when it declares none or the
// bytes cannot be read (LZMA-compressed movies are not looked into).
std::optional<std::uint32_t> SwfBackgroundColor(const std::vector<std::uint8_t>& swf);

}  // namespace gk::gtk
