#include "player_page.h"

#include <stdexcept>

#include "flash_context.h"
#include "link.h"

namespace gk::gtk {

PlayerPage::PlayerPage(FlashContext& context, WebKitWebView* view)
    : context_(context), view_(view), id_(webkit_web_view_get_page_id(view)) {
  context_.Attach(this);
  webkit_web_view_load_uri(view_, context_.PageUri().c_str());
}

PlayerPage::~PlayerPage() {
  context_.Detach(this);
  GtkWidget* widget = GTK_WIDGET(view_);
  if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(parent), widget);
  gtk_widget_destroy(widget);
  g_object_unref(view_);
}

void PlayerPage::WhenReady(std::function<void()> action) {
  if (ready_) {
    action();
  } else {
    when_ready_.push_back(std::move(action));
  }
}

std::optional<std::string> PlayerPage::HandleRequest(const std::string& request) {
  static const std::string ready_call = "<invoke name=\"$gkReady\"";
  if (!ready_ && request.rfind(ready_call, 0) == 0) {
    ready_ = true;
    // The actions may call into the movie: that nests inside this request, as the link allows.
    std::vector<std::function<void()>> actions = std::move(when_ready_);
    when_ready_.clear();
    for (auto& action : actions) {
      try {
        action();
      } catch (const link::Closed&) {
        throw;
      } catch (const std::exception& e) {
        g_warning("player: %s", e.what());
      }
    }
    return std::nullopt;
  }
  if (!handler) return std::nullopt;
  try {
    // A copy: the handler may destroy this page.
    auto call = handler;
    return call(request);
  } catch (const link::Closed&) {
    throw;
  } catch (...) {
    // An error in the host's handler ends the request with no reply; nothing reaches the movie.
    return std::nullopt;
  }
}

std::string PlayerPage::Call(const std::string& request) {
  if (!ready_) throw std::runtime_error("the player has not started yet");
  std::string reply;
  try {
    reply = context_.CallPage(id_, request);
  } catch (const link::Closed& e) {
    throw std::runtime_error(e.what());
  }
  if (reply.empty() || reply[0] == link::kNoValue) return "<undefined/>";
  if (reply[0] == link::kValue) return reply.substr(1);
  throw std::runtime_error(reply.substr(1));
}

}  // namespace gk::gtk
