#include "player_page.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "flash_context.h"
#include "link.h"
#include "protocol/external_interface.h"

namespace gk::gtk {
namespace {

// The requests the page itself makes, beside the movie's own: the loader movie's "registered"
// and the page's "did not start", which carry the attempt they belong to as their first argument
// (so a late call from a page that was already replaced is told apart), and the page's "the
// movie loaded into level 0 has arrived", which carries the movie's URL.
constexpr const char* kReadyCall = "<invoke name=\"$gkReady\"";
constexpr const char* kFailedCall = "<invoke name=\"$gkFailed\"";
constexpr const char* kLoadedCall = "<invoke name=\"$gkLoaded\"";
// The page has painted since it was last shown: WebKit holds a picture of it to draw.
constexpr const char* kPaintedCall = "<invoke name=\"$gkPainted\"";
// How long after a page is made composited WebKit has surely taken that up (its draws then no
// longer wait on the web process).
constexpr gint64 kCompositedTakenUpUs = 1000 * 1000;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The text of each argument of a request the page makes (<number>, <string>, ...); none when it
// is malformed or an argument is not a text.
std::vector<std::string> Arguments(const std::string& request) {
  std::vector<std::string> texts;
  try {
    if (std::optional<Request> parsed = ParseRequest(request))
      for (int i = 0; i < parsed->arguments.Count(); ++i) texts.push_back(parsed->arguments.Text(i));
  } catch (const std::runtime_error&) {
    return {};
  }
  return texts;
}

// The attempt a request of the page belongs to, or 0 when it names none.
int AttemptOf(const std::vector<std::string>& args) {
  return args.empty() ? 0 : static_cast<int>(g_ascii_strtoll(args[0].c_str(), nullptr, 10));
}

}  // namespace

PlayerPage::PlayerPage(FlashContext& context, WebKitWebView* view)
    : FContext(context), FView(view), FId(webkit_web_view_get_page_id(view)) {
  g_signal_connect(FView, "draw", G_CALLBACK(&PlayerPage::OnDraw), this);
  g_signal_connect(FView, "map", G_CALLBACK(&PlayerPage::OnMap), this);
  g_signal_connect(FView, "unmap", G_CALLBACK(&PlayerPage::OnUnmap), this);
  FContext.Attach(this);
  FContext.AskToStart(this);
}

PlayerPage::~PlayerPage() {
  if (FStartTimer) g_source_remove(FStartTimer);
  if (FReload) g_source_remove(FReload);
  if (FCompositedDrawTimer) g_source_remove(FCompositedDrawTimer);
  FContext.Detach(this);
  g_signal_handlers_disconnect_by_data(FView, this);
  GtkWidget* widget = GTK_WIDGET(FView);
  if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(parent), widget);
  gtk_widget_destroy(widget);
  g_object_unref(FView);
}

void PlayerPage::BeginStart() {
  if (FWaitingSince) {
    gchar* seconds = g_strdup_printf("%.3f", (g_get_monotonic_time() - FWaitingSince) / 1e6);
    Notice(std::string("the player starts after waiting ") + seconds + " s for its turn");
    g_free(seconds);
    FWaitingSince = 0;
  }
  Load();
}

void PlayerPage::Composite() {
  FComposited = true;
  if (FReady) ApplyComposited();
}

void PlayerPage::ApplyComposited() {
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(FView),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  if (!FCompositedAt) FCompositedAt = g_get_monotonic_time();
  DrawCompositedSoon();
}

void PlayerPage::DrawCompositedSoon() {
  if (FPainted || !FCompositedAt || FCompositedDrawTimer || !gtk_widget_get_mapped(GTK_WIDGET(FView))) return;
  const gint64 due = FCompositedAt + kCompositedTakenUpUs - g_get_monotonic_time();
  if (due <= 0) {
    FPainted = true;
    gtk_widget_queue_draw(GTK_WIDGET(FView));
    return;
  }
  FCompositedDrawTimer = g_timeout_add(static_cast<guint>((due + 999) / 1000), &PlayerPage::OnCompositedDrawDue, this);
}

gboolean PlayerPage::OnCompositedDrawDue(gpointer self) {
  auto* me = static_cast<PlayerPage*>(self);
  me->FCompositedDrawTimer = 0;
  me->DrawCompositedSoon();
  return G_SOURCE_REMOVE;
}

gboolean PlayerPage::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* me = static_cast<PlayerPage*>(self);
  if (me->FPainted) return FALSE;
  GdkRGBA background;
  webkit_web_view_get_background_color(me->FView, &background);
  gdk_cairo_set_source_rgba(cr, &background);
  cairo_paint(cr);
  return TRUE;  // WebKit's own drawing of the view is skipped
}

void PlayerPage::OnMap(GtkWidget*, gpointer self) { static_cast<PlayerPage*>(self)->DrawCompositedSoon(); }

void PlayerPage::OnUnmap(GtkWidget*, gpointer self) {
  auto* me = static_cast<PlayerPage*>(self);
  me->FPainted = false;
  if (me->FCompositedDrawTimer) g_source_remove(me->FCompositedDrawTimer);
  me->FCompositedDrawTimer = 0;
}

void PlayerPage::Waiting(int ahead) {
  FWaitingSince = g_get_monotonic_time();
  Notice("the player waits for its turn to start (" + std::to_string(ahead) +
         (ahead == 1 ? " page starts" : " pages start") + " before it)");
}

void PlayerPage::Load() {
  ++FAttempt;
  FContext.CountPageLoad();
  if (FAttempt == 1) {
    FContext.OpenPage(this);
  } else {
    webkit_web_view_load_uri(FView, FContext.PageUri(FAttempt).c_str());
  }
  FStartTimer = g_timeout_add(StartTimeoutMs(), &PlayerPage::OnStartTimeout, this);
}

guint PlayerPage::StartTimeoutMs() const {
  // A slow machine gets more time on each attempt.
  return static_cast<guint>(std::max(1, FContext.Options().startTimeoutMs)) << std::min(FAttempt - 1, 4);
}

gboolean PlayerPage::OnStartTimeout(gpointer self) {
  auto* me = static_cast<PlayerPage*>(self);
  me->FStartTimer = 0;
  gchar* seconds = g_strdup_printf("%g", me->StartTimeoutMs() / 1000.0);
  const std::string why = std::string("no answer from the loader movie within ") + seconds + " s";
  g_free(seconds);
  me->StartFailed(why);
  return G_SOURCE_REMOVE;
}

gboolean PlayerPage::OnReload(gpointer self) {
  auto* me = static_cast<PlayerPage*>(self);
  me->FReload = 0;
  me->Load();
  return G_SOURCE_REMOVE;
}

void PlayerPage::StartFailed(const std::string& why) {
  if (FStartTimer) g_source_remove(FStartTimer);
  FStartTimer = 0;
  const int attempts = std::max(1, FContext.Options().startAttempts);
  if (FAttempt < attempts) {
    // Not from inside the page's own call: load it again once that has returned.
    FReload = g_idle_add(&PlayerPage::OnReload, this);
    Report({"the player did not start (" + why + "); starting the player again (attempt " +
                std::to_string(FAttempt + 1) + " of " + std::to_string(attempts) + ")",
            true});
  } else {
    FGaveUp = true;
    FContext.EndStart(this);
    Report({"the player could not start (" + why + ") after " + std::to_string(attempts) +
                (attempts == 1 ? " attempt" : " attempts"),
            false});
  }
}

void PlayerPage::Report(Problem problem) {
  if (!FProblemHandler) {
    FProblems.push_back(std::move(problem));
    return;
  }
  auto handler = FProblemHandler;  // a copy: the handler may replace itself
  handler(problem.message, problem.retrying);
}

void PlayerPage::Notice(std::string message) {
  if (!FNoticeHandler) {
    FNotices.push_back(std::move(message));
    return;
  }
  auto handler = FNoticeHandler;  // a copy: the handler may replace itself
  handler(message);
}

void PlayerPage::SetStartNoticeHandler(StartNoticeHandler handler) {
  FNoticeHandler = std::move(handler);
  if (!FNoticeHandler) return;
  std::vector<std::string> earlier = std::move(FNotices);
  FNotices.clear();
  for (std::string& message : earlier) Notice(std::move(message));
}

void PlayerPage::SetStartProblemHandler(StartProblemHandler handler) {
  FProblemHandler = std::move(handler);
  if (!FProblemHandler) return;
  std::vector<Problem> earlier = std::move(FProblems);
  FProblems.clear();
  for (Problem& problem : earlier) Report(std::move(problem));
}

void PlayerPage::WhenReady(std::function<void()> action) {
  if (FReady) {
    action();
  } else {
    FWhenReady.push_back(std::move(action));
  }
}

std::optional<std::string> PlayerPage::HandleRequest(const std::string& request) {
  if (StartsWith(request, kFailedCall)) {
    const std::vector<std::string> args = Arguments(request);
    // Only the attempt under way counts, and only before it has started.
    if (!FReady && !FGaveUp && !FReload && AttemptOf(args) == FAttempt) {
      StartFailed(args.size() > 1 && !args[1].empty() ? args[1] : std::string("an error in the page"));
    }
    return std::nullopt;
  }
  if (!FReady && StartsWith(request, kReadyCall)) {
    if (AttemptOf(Arguments(request)) != FAttempt || FReload) return std::nullopt;  // a page already replaced
    FReady = true;
    if (FComposited) ApplyComposited();
    if (FStartTimer) g_source_remove(FStartTimer);
    FStartTimer = 0;
    FContext.EndStart(this);
    // The actions may call into the movie: that nests inside this request, as the link allows.
    std::vector<std::function<void()>> actions = std::move(FWhenReady);
    FWhenReady.clear();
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
  if (StartsWith(request, kPaintedCall)) {
    FPainted = true;
    gtk_widget_queue_draw(GTK_WIDGET(FView));
    return std::nullopt;
  }
  if (StartsWith(request, kLoadedCall)) {
    const std::vector<std::string> args = Arguments(request);
    if (!loaded || args.empty()) return std::nullopt;
    // What the view runs next may call into the movie (nested inside this request, as the link
    // allows) and may destroy this page: a copy.
    auto call = loaded;
    try {
      call(args[0]);
    } catch (const link::Closed&) {
      throw;
    } catch (const std::exception& e) {
      g_warning("player: %s", e.what());
    }
    return std::nullopt;
  }
  if (!handler) return std::nullopt;
  // A copy: the handler may destroy this page. Errors on the request's way end at the player
  // control (DeliverFlashCall) with no reply; the link answers the page with no value for any
  // that comes this far.
  auto call = handler;
  return call(request);
}

std::string PlayerPage::Call(const std::string& request) {
  if (!FReady) throw std::runtime_error("the player has not started yet");
  std::string reply;
  try {
    reply = FContext.CallPage(FId, request);
  } catch (const link::Closed& e) {
    throw std::runtime_error(e.what());
  }
  if (reply.empty() || reply[0] == link::kNoValue) return "<undefined/>";
  if (reply[0] == link::kValue) return reply.substr(1);
  throw std::runtime_error(reply.substr(1));
}

}  // namespace gk::gtk
