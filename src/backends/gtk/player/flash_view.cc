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

FlashView::FlashView(FlashContext& context) : FContext(context), FPage(context.TakePage()) {
  FPage->handler = [this](const std::string& request) -> std::optional<std::string> {
    if (!OnFlashCall) return std::nullopt;
    // A copy: the handler may destroy this view (and itself with it), as closing a window does.
    auto handler = OnFlashCall;
    return handler(request);
  };
  FPage->loaded = [this, token = FLifetime.Token()](const std::string& url) {
    if (token.Alive()) MovieLoaded(url);
  };
  ApplyBackground();
}

FlashView::~FlashView() {
  FLifetime.End();  // what the page still runs while it goes no longer reaches this view
  FPage.reset();
  for (const std::string& url : FMovieUrls) FContext.RemoveMovie(url);
}

GtkWidget* FlashView::Widget() const { return GTK_WIDGET(FPage->View()); }

bool FlashView::Ready() const { return FPage->Ready(); }

void FlashView::SetStartProblemHandler(std::function<void(const std::string& message, bool retrying)> handler) {
  FPage->SetStartProblemHandler(std::move(handler));
}

void FlashView::SetStartNoticeHandler(std::function<void(const std::string& message)> handler) {
  FPage->SetStartNoticeHandler(std::move(handler));
}

void FlashView::Enqueue(std::function<void()> action) {
  FQueue.push_back(std::move(action));
  if (FPage->Ready()) {
    RunQueue();
  } else if (FQueue.size() == 1) {
    FPage->WhenReady([this, token = FLifetime.Token()] {
      if (token.Alive()) RunQueue();
    });
  }
}

void FlashView::RunQueue() {
  // An action calls into the movie, whose calls to the host may close the window and destroy
  // this view: stop at once then.
  const LifeToken token = FLifetime.Token();
  while (FLoadingUrl.empty() && !FQueue.empty()) {
    auto action = std::move(FQueue.front());
    FQueue.pop_front();
    action();
    if (!token.Alive()) return;
  }
}

void FlashView::StartLoad(const std::string& url) {
  // The player fetches a movie after the load call returns: keep this one and the one before
  // it served, and those still waiting in the queue.
  auto at = std::find(FMovieUrls.begin(), FMovieUrls.end(), url);
  if (at - FMovieUrls.begin() > 1) {
    for (auto it = FMovieUrls.begin(); it != at - 1; ++it) FContext.RemoveMovie(*it);
    FMovieUrls.erase(FMovieUrls.begin(), at - 1);
  }
  const LifeToken token = FLifetime.Token();
  FPage->Call(EncodeInvoke("$gkLoad", EncodeString(url)));
  if (!token.Alive()) return;  // a call of the movie to the host during the load closed the view
  // What was queued behind the load waits until the page says the movie has arrived; the page
  // only looks after the call has returned (after the player's next frame), so it cannot say it
  // before this is set.
  FLoadingUrl = url;
}

void FlashView::MovieLoaded(const std::string& url) {
  if (FLoadingUrl.empty() || url != FLoadingUrl) return;  // not the load under way
  FLoadingUrl.clear();
  RunQueue();
}

std::string FlashView::CallFunction(const std::string& request) { return FPage->Call(request); }

void FlashView::LoadMovie(std::vector<std::uint8_t> swf) {
  if (auto color = SwfBackgroundColor(swf)) FMovieBackground = *color;
  ApplyBackground();
  const std::string url = FContext.AddMovie(std::move(swf));
  FMovieUrls.push_back(url);
  Enqueue([this, url] { StartLoad(url); });
}

void FlashView::LoadMovieFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the movie " + path);
  LoadMovie(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void FlashView::Play() {
  Enqueue([this] { FPage->Call(EncodeInvoke("$gkPlay")); });
}

void FlashView::Stop() {
  Enqueue([this] { FPage->Call(EncodeInvoke("$gkStop")); });
}

void FlashView::Rewind() { GotoFrame(0); }

void FlashView::GotoFrame(int frame) {
  Enqueue([this, frame] { FPage->Call(EncodeInvoke("$gkGoto", EncodeNumber(frame + 1))); });
}

void FlashView::SetTransparent(bool transparent) {
  FTransparent = transparent;
  ApplyBackground();
}

void FlashView::ApplyBackground() {
  GdkRGBA color{0, 0, 0, 0};
  if (!FTransparent) {
    color.red = ((FMovieBackground >> 16) & 0xFF) / 255.0;
    color.green = ((FMovieBackground >> 8) & 0xFF) / 255.0;
    color.blue = (FMovieBackground & 0xFF) / 255.0;
    color.alpha = 1;
  }
  webkit_web_view_set_background_color(FPage->View(), &color);
  // A page that is not composited is painted into one picture that the view keeps, each update
  // laid over the picture as it was (WebKitGTK 2.50 draws updates with source-over even where it
  // means to copy): half-transparent pixels grow opaque within a few frames. A transparent page
  // is composited instead, its content still drawn on the CPU (FlashContext); WebKit keeps a page
  // composited once it is, which does no harm to an opaque one.
  if (FTransparent) FPage->Composite();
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
