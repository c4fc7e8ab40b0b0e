// One web page running the Ruffle player with the loader movie: the part of a FlashView that
// the shared context can make ahead of time and hand over.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gk::gtk {

class FlashContext;

class PlayerPage {
 public:
  PlayerPage(FlashContext& context, WebKitWebView* view);  // takes the floating reference
  ~PlayerPage();
  PlayerPage(const PlayerPage&) = delete;
  PlayerPage& operator=(const PlayerPage&) = delete;

  WebKitWebView* View() const { return view_; }
  std::uint64_t Id() const { return id_; }
  bool Ready() const { return ready_; }

  // Movie-to-host requests of this page go here once a view owns it.
  std::function<std::optional<std::string>(const std::string&)> handler;
  // Runs once the loader movie has registered its callbacks (at once when it has).
  void WhenReady(std::function<void()> action);

  // Called by the context for each request from the page's movie.
  std::optional<std::string> HandleRequest(const std::string& request);
  // Runs a callback of the movie; returns the reply text; throws std::runtime_error.
  std::string Call(const std::string& request);

 private:
  FlashContext& context_;
  WebKitWebView* view_;
  std::uint64_t id_;
  bool ready_ = false;
  std::vector<std::function<void()>> when_ready_;
};

}  // namespace gk::gtk
