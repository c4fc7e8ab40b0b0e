#include "backends/gtk/gtk_player.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "flash_view.h"
#include "backends/gtk/gtk_desktop.h"
#include "util/trace.h"

namespace gk::gtk {
namespace {

class GtkPlayer : public PlayerBackend {
 public:
  explicit GtkPlayer(GtkDesktop& desktop) : FDesktop(desktop) {
    // The view belongs to this backend, whatever window it sits in.
    g_object_ref_sink(FView.Widget());
  }
  ~GtkPlayer() override {
    FDesktop.PlaceChild(FView.Widget(), 0, {}, false);
    FView.OnFlashCall = nullptr;
    FView.SetStartProblemHandler(nullptr);
    FView.SetStartNoticeHandler(nullptr);
    g_object_unref(FView.Widget());
  }

  void Attach(TTransparentFlashPlayerControl& control) override {
    FView.OnFlashCall = [&control](const std::string& request) { return control.DeliverFlashCall(request); };
    // A player that did not start goes into the trace; one that never will is said on stderr too.
    FView.SetStartProblemHandler([&control](const std::string& message, bool retrying) {
      Trace::Emit({TraceEvent::Kind::Error, message, std::nullopt, {}, &control});
      const char* program = g_get_prgname();
      if (!retrying) std::fprintf(stderr, "%s: %s\n", program ? program : "glimmerkit", message.c_str());
    });
    // A window whose player waits for its turn shows nothing meanwhile: the trace says why.
    FView.SetStartNoticeHandler([&control](const std::string& message) {
      Trace::Emit({TraceEvent::Kind::Note, message, std::nullopt, {}, &control});
    });
  }

  void LoadMovieBytes(std::span<const std::uint8_t> swf) override {
    FView.LoadMovie(std::vector<std::uint8_t>(swf.begin(), swf.end()));
  }

  void LoadMoviePath(const std::string& path) override {
    // A path the player cannot read leaves the window without a movie, as a missing file does.
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    LoadMovieBytes(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }

  void Play() override { FView.Play(); }
  void Stop() override { FView.Stop(); }
  void Rewind() override { FView.Rewind(); }
  // The control counts frames from 1, the view from 0.
  void GotoFrame(int frame) override { FView.GotoFrame(frame > 0 ? frame - 1 : 0); }
  void Refresh() override { gtk_widget_queue_draw(FView.Widget()); }

  std::string CallFunction(const std::string& request) override {
    try {
      return FView.CallFunction(request);
    } catch (const std::runtime_error& e) {
      throw PlayerError(e.what());
    }
  }

  void SetTransparent(bool transparent) override {
    FView.SetTransparent(transparent);
    FDesktop.SetTransparent(FWindow, transparent);
    FTransparent = transparent;
  }

  void Place(std::uint32_t window, int left, int top, int width, int height, bool visible) override {
    if (window != FWindow && FTransparent) FDesktop.SetTransparent(window, true);
    FWindow = window;
    FDesktop.PlaceChild(FView.Widget(), window, {left, top, left + width, top + height}, visible);
  }

 private:
  GtkDesktop& FDesktop;
  FlashView FView;
  HWND FWindow = 0;
  bool FTransparent = false;
};

}  // namespace

std::unique_ptr<PlayerBackend> CreateGtkPlayer(GtkDesktop& desktop) { return std::make_unique<GtkPlayer>(desktop); }

}  // namespace gk::gtk
