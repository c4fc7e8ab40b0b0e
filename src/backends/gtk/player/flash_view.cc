#include "flash_view.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "player_page.h"
#include "protocol/external_interface.h"

namespace gk::gtk {

std::optional<std::uint32_t> SwfBackgroundColor(const std::vector<std::uint8_t>& swf) {
  if (swf.size() < 8 || swf[1] != 'W' || swf[2] != 'S') return std::nullopt;
  std::vector<std::uint8_t> body;
  if (swf[0] == 'F') {
    body.assign(swf.begin() + 8, swf.end());
  } else if (swf[0] == 'C') {
    uLongf size = swf[4] | (swf[5] << 8) | (swf[6] << 16) | (static_cast<uLongf>(swf[7]) << 24);
    if (size < 8 || size > (256u << 20)) return std::nullopt;
    size -= 8;
    body.resize(size);
    // A truncated stream still gives the leading tags, which is all we read.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(swf.data() + 8);
    z.avail_in = static_cast<uInt>(swf.size() - 8);
    z.next_out = body.data();
    z.avail_out = static_cast<uInt>(body.size());
    inflate(&z, Z_FINISH);
    body.resize(body.size() - z.avail_out);
    inflateEnd(&z);
  } else {
    return std::nullopt;
  }
  if (body.empty()) return std::nullopt;
  const int nbits = body[0] >> 3;
  std::size_t pos = (5 + 4 * nbits + 7) / 8 + 4;  // frame rectangle, frame rate, frame count
  while (pos + 2 <= body.size()) {
    const unsigned head = body[pos] | (body[pos + 1] << 8);
    pos += 2;
    const unsigned code = head >> 6;
    std::size_t len = head & 0x3F;
    if (len == 0x3F) {
      if (pos + 4 > body.size()) break;
      len = body[pos] | (body[pos + 1] << 8) | (body[pos + 2] << 16) | (static_cast<std::size_t>(body[pos + 3]) << 24);
      pos += 4;
    }
    if (code == 9 && len >= 3 && pos + 3 <= body.size()) {
      return (std::uint32_t{body[pos]} << 16) | (std::uint32_t{body[pos + 1]} << 8) | body[pos + 2];
    }
    if (code == 0 || code == 1) break;  // End or the first ShowFrame
    pos += len;
  }
  return std::nullopt;
}

FlashView::FlashView() : FlashView(FlashContext::Shared()) {}

FlashView::FlashView(FlashContext& context) : context_(context), page_(context.TakePage()) {
  page_->handler = [this](const std::string& request) -> std::optional<std::string> {
    if (!OnFlashCall) return std::nullopt;
    // A copy: the handler may destroy this view (and itself with it), as closing a window does.
    auto handler = OnFlashCall;
    return handler(request);
  };
  ApplyBackground();
}

FlashView::~FlashView() {
  if (poll_source_) g_source_remove(poll_source_);
  page_.reset();
  for (const std::string& url : movie_urls_) context_.RemoveMovie(url);
}

GtkWidget* FlashView::Widget() const { return GTK_WIDGET(page_->View()); }

bool FlashView::Ready() const { return page_->Ready(); }

void FlashView::SetStartProblemHandler(std::function<void(const std::string& message, bool retrying)> handler) {
  page_->SetStartProblemHandler(std::move(handler));
}

bool FlashView::WaitReady(int timeout_ms) {
  const gint64 end = g_get_monotonic_time() + gint64{timeout_ms} * 1000;
  while (!page_->Ready() && g_get_monotonic_time() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return page_->Ready();
}

void FlashView::Enqueue(std::function<void()> action) {
  queue_.push_back(std::move(action));
  if (page_->Ready()) {
    RunQueue();
  } else if (queue_.size() == 1) {
    page_->WhenReady([this] { RunQueue(); });
  }
}

void FlashView::RunQueue() {
  // An action calls into the movie, whose calls to the host may close the window and destroy
  // this view: stop at once then.
  const std::weak_ptr<bool> alive = alive_;
  while (loading_url_.empty() && !queue_.empty()) {
    auto action = std::move(queue_.front());
    queue_.pop_front();
    action();
    if (alive.expired()) return;
  }
}

void FlashView::StartLoad(const std::string& url) {
  // The player fetches a movie after the load call returns: keep this one and the one before
  // it served, and those still waiting in the queue.
  auto at = std::find(movie_urls_.begin(), movie_urls_.end(), url);
  if (at - movie_urls_.begin() > 1) {
    for (auto it = movie_urls_.begin(); it != at - 1; ++it) context_.RemoveMovie(*it);
    movie_urls_.erase(movie_urls_.begin(), at - 1);
  }
  const std::weak_ptr<bool> alive = alive_;
  page_->Call(EncodeInvoke("$gkLoad", EncodeString(url)));
  if (alive.expired()) return;  // a call of the movie to the host during the load closed the view
  loading_url_ = url;
  load_polls_ = 0;
  load_seen_ = false;
  poll_source_ = g_timeout_add(15, PollLoad, this);
}

gboolean FlashView::PollLoad(gpointer data) {
  auto* self = static_cast<FlashView*>(data);
  const std::weak_ptr<bool> alive = self->alive_;
  std::string where;
  try {
    where = self->page_->Call(EncodeInvoke("$gkLevel0"));
  } catch (const std::exception&) {
  }
  // The new movie's first frame may run inside that call, and its call to the host may close the
  // view: this source went with it then.
  if (alive.expired()) return G_SOURCE_REMOVE;
  const auto bar = where.rfind('|');
  const bool arrived = where.find(self->loading_url_) != std::string::npos && bar != std::string::npos &&
                       where.compare(bar + 1, 9, "undefined") != 0 && where.compare(bar + 1, 1, "0") != 0;
  // One more tick once it is there, so its first frame's script has surely run. A movie that
  // never arrives (not a movie at all) holds the queue for a few seconds at most.
  if (!((arrived && std::exchange(self->load_seen_, true)) || ++self->load_polls_ > 300)) return G_SOURCE_CONTINUE;
  self->poll_source_ = 0;
  self->loading_url_.clear();
  self->RunQueue();
  return G_SOURCE_REMOVE;
}

std::string FlashView::CallFunction(const std::string& request) { return page_->Call(request); }

void FlashView::LoadMovie(std::vector<std::uint8_t> swf) {
  if (auto color = SwfBackgroundColor(swf)) movie_background_ = *color;
  ApplyBackground();
  const std::string url = context_.AddMovie(std::move(swf));
  movie_urls_.push_back(url);
  Enqueue([this, url] { StartLoad(url); });
}

void FlashView::LoadMovieFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the movie " + path);
  LoadMovie(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void FlashView::Play() {
  Enqueue([this] { page_->Call(EncodeInvoke("$gkPlay")); });
}

void FlashView::Stop() {
  Enqueue([this] { page_->Call(EncodeInvoke("$gkStop")); });
}

void FlashView::Rewind() { GotoFrame(0); }

void FlashView::GotoFrame(int frame) {
  Enqueue([this, frame] { page_->Call(EncodeInvoke("$gkGoto", EncodeNumber(frame + 1))); });
}

void FlashView::SetTransparent(bool transparent) {
  transparent_ = transparent;
  ApplyBackground();
}

void FlashView::ApplyBackground() {
  GdkRGBA color{0, 0, 0, 0};
  if (!transparent_) {
    color.red = ((movie_background_ >> 16) & 0xFF) / 255.0;
    color.green = ((movie_background_ >> 8) & 0xFF) / 255.0;
    color.blue = (movie_background_ & 0xFF) / 255.0;
    color.alpha = 1;
  }
  webkit_web_view_set_background_color(page_->View(), &color);
}

bool FlashView::UseRgbaVisual(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  GdkVisual* visual = gdk_screen_get_rgba_visual(screen);
  if (!visual) return false;
  gtk_widget_set_visual(window, visual);
  gtk_widget_set_app_paintable(window, TRUE);
  return true;
}

}  // namespace gk::gtk
