// One web page running the Ruffle player with the loader movie: the part of a FlashView that
// the shared context can make ahead of time and hand over. A page whose player does not start
// is loaded again, a bounded number of times, and says so.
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

  WebKitWebView* View() const { return FView; }
  std::uint64_t Id() const { return FId; }
  bool Ready() const { return FReady; }

  // Movie-to-host requests of this page go here once a view owns it.
  std::function<std::optional<std::string>(const std::string&)> handler;
  // Told with the movie's URL when a movie loaded into level 0 has entered its first frame (or
  // the page gave up waiting for it).
  std::function<void(const std::string& url)> loaded;
  // Runs once the loader movie has registered its callbacks (at once when it has).
  void WhenReady(std::function<void()> action);
  // Told each time the player's start failed: what happened, and whether the page is being
  // loaded again (false: it has given up). Problems from before the call are told at once.
  using StartProblemHandler = std::function<void(const std::string& message, bool retrying)>;
  void SetStartProblemHandler(StartProblemHandler handler);
  // Told when the page waits for its turn to start, and when it starts after waiting. Notices
  // from before the call are told at once.
  using StartNoticeHandler = std::function<void(const std::string& message)>;
  void SetStartNoticeHandler(StartNoticeHandler handler);

  // Called by the context: the page's turn to start has come; it has to wait, behind `ahead`.
  void BeginStart();
  void Waiting(int ahead);

  // Composites the page (what a transparent view needs) once its player has started: the view of
  // a composited page that has nothing to show yet holds up each of the host's draws for a frame
  // the page cannot give (WebKitGTK waits for it), and with the host every movie that calls it,
  // seconds for each window of a burst. Until then the page shows nothing anyway.
  void Composite();

  // Called by the context for each request from the page's movie.
  std::optional<std::string> HandleRequest(const std::string& request);
  // Runs a callback of the movie; returns the reply text; throws std::runtime_error.
  std::string Call(const std::string& request);

 private:
  struct Problem {
    std::string message;
    bool retrying;
  };
  // Loads the page for the next attempt and sets the time it has to start.
  void Load();
  // The current attempt failed: load the page again, or give up when no attempt is left.
  void StartFailed(const std::string& why);
  void Report(Problem problem);
  void Notice(std::string message);
  guint StartTimeoutMs() const;  // the time the attempt under way has to start
  static gboolean OnStartTimeout(gpointer self);
  void ApplyComposited();
  static gboolean OnReload(gpointer self);
  // Draws the view's background in place of the page until the page has painted since the view
  // was last shown: WebKitGTK would wait on the web process for a picture of the page.
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static void OnMap(GtkWidget* widget, gpointer self);
  static void OnUnmap(GtkWidget* widget, gpointer self);
  // A composited page may get no animation frame, and so say nothing, until its view has been
  // drawn; WebKit draws a composited view without waiting. Such a view is drawn once the page has
  // been composited a while (WebKit has then taken it up), said or not.
  void DrawCompositedSoon();
  static gboolean OnCompositedDrawDue(gpointer self);

  FlashContext& FContext;
  WebKitWebView* FView;
  std::uint64_t FId;
  bool FReady = false;
  std::vector<std::function<void()>> FWhenReady;
  int FAttempt = 0;  // the load under way, counted from 1
  bool FComposited = false;
  bool FPainted = false;  // the page has painted since the view was last shown
  gint64 FCompositedAt = 0;     // when the page was made composited (monotonic, us)
  guint FCompositedDrawTimer = 0;
  bool FGaveUp = false;
  guint FStartTimer = 0;
  guint FReload = 0;
  StartProblemHandler FProblemHandler;
  std::vector<Problem> FProblems;  // not told yet: no handler was set
  StartNoticeHandler FNoticeHandler;
  std::vector<std::string> FNotices;  // not told yet
  gint64 FWaitingSince = 0;           // while it waits for its turn (monotonic, us)
};

}  // namespace gk::gtk
