// What every player view in the process shares: one WebKit web context with one web process,
// the private URI scheme that serves the page, Ruffle and the movies, the link to the web
// process, and a warm spare page with Ruffle already started.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device_font.h"

namespace gk::gtk {

namespace link {
class Endpoint;
}
class PlayerPage;

struct FlashContextOptions {
  // Folder holding Ruffle's files (ruffle.js, core.ruffle.*.js, *.wasm). Empty: "ruffle"
  // beside the executable, or else in the installed player folder (lib/glimmerkit/).
  std::string ruffleDir;
  // Folder holding the web process extension. Empty: "gk-player-extension" beside the
  // executable, or else in the installed player folder.
  std::string extensionDir;
  // Start one page with Ruffle as the context is made, so the first view (the skin's) starts
  // with a player already loading.
  bool warmSpare = true;
  // Start another spare page each time one is taken, so every new view starts at once. Off by
  // default: an idle player page holds about 80 MB of the web process all day, and a new
  // window then takes about a second longer to show its movie.
  bool keepSpare = false;
  // Let the web process's JavaScript engine use its optimizing WebAssembly compiler. Off by
  // default: compiling Ruffle's large module with it holds the CPU for seconds at start-up
  // (first call after about 3.5 s instead of 1.5 to 2 s on two cores), and the baseline
  // compiler runs movies fast enough. Applied through the JSC_useOMGJIT environment variable,
  // which the web process inherits, unless that is already set; it must be decided before the
  // first web process starts.
  bool optimizingWasmCompiler = false;
  // Ruffle's renderer: "canvas" (a 2D canvas; pages then get no WebGL context), empty for
  // Ruffle's default (wgpu on WebGL), or "webgl". The canvas costs about 15 MB less per view
  // and 25 MB less for the first, starts as fast, and draws transparent views as well.
  std::string renderer = "canvas";
  // Device text (the "_sans", "_serif" and "_typewriter" fonts, and fonts the player lacks) is
  // drawn with the desktop's sans-serif font for this language when one is installed that also
  // covers Latin letters, so that text in the language shows as well as English. Empty: the
  // player's own font, which has Latin letters only. Each page then holds a copy of the font
  // (about 5 MB for WenQuanYi Micro Hei).
  std::string deviceFontLanguage = "zh-cn";
  // Composite every page with OpenGL and draw its content on the GPU (WebKit's default). Off:
  // opaque pages are painted on the CPU without compositing, and transparent ones, which lose
  // their half transparency without it, are composited with their content drawn on the CPU.
  bool acceleratedCompositing = false;
  // A page whose player has not started within startTimeoutMs (the loader movie has not
  // called in), or whose start failed with an error, is loaded again, up to startAttempts
  // loads in all; each further attempt waits twice as long. What happened is told to the view
  // (FlashView::SetStartProblemHandler).
  int startTimeoutMs = 30000;
  int startAttempts = 3;
  // At most this many pages start at once (from their load until the loader movie calls in,
  // or their last attempt failed); the others wait their turn in the order they were made, and
  // the time they wait does not count against their start. All pages run on the web process's
  // one main thread: pages started together all finish late, and a burst of them none at all.
  int startBound = 1;
};

class FlashContext {
 public:
  explicit FlashContext(FlashContextOptions options = {});
  ~FlashContext();
  FlashContext(const FlashContext&) = delete;
  FlashContext& operator=(const FlashContext&) = delete;

  // The context the process's views share by default; made on first use (GUI thread, after gtk_init).
  static FlashContext& Shared();

  WebKitWebContext* WebContext() const { return FContext; }
  const FlashContextOptions& Options() const { return FOptions; }

  // --- for PlayerPage and FlashView ---
  // The address of the player page for its given attempt to start (1 for the first).
  std::string PageUri(int attempt) const;
  // A started player page: the warm spare when there is one, else a new one.
  std::unique_ptr<PlayerPage> TakePage();
  void Attach(PlayerPage* page);
  void Detach(PlayerPage* page);  // also gives up its turn, or its place in the line
  // Start turns: BeginStart() is called on the page when its turn comes (at once when a turn
  // is free), Waiting() when it has to wait. EndStart: it started, or gave up.
  void AskToStart(PlayerPage* page);
  void EndStart(PlayerPage* page);
  // Loads the first attempt of the page.
  void OpenPage(PlayerPage* page);
  // Loads of the player page so far (each attempt counts).
  std::uint64_t PageLoads() const { return FPageLoads; }
  void CountPageLoad() { ++FPageLoads; }
  // Sends a call into the movie of the page and waits for the reply body.
  std::string CallPage(std::uint64_t pageId, const std::string& request);
  // Serves bytes under a URL of the private scheme until RemoveMovie; returns the URL.
  std::string AddMovie(std::vector<std::uint8_t> bytes);
  void RemoveMovie(const std::string& url);

 private:
  static void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer self);
  static void OnInitializeExtensions(WebKitWebContext* context, gpointer self);
  static gboolean OnListen(gint fd, GIOCondition cond, gpointer self);
  static gboolean OnReadable(gint fd, GIOCondition cond, gpointer self);
  void StartNext();
  static gboolean OnTrim(gpointer self);
  void ServeScheme(WebKitURISchemeRequest* request);
  void RemoveSocketFiles();
  std::string ServeRequest(int fd, std::uint64_t pageId, const std::string& request);
  void StartSpare();
  WebKitWebView* NewWebView();

  FlashContextOptions FOptions;
  WebKitWebContext* FContext = nullptr;
  WebKitWebView* FAnchor = nullptr;  // owns the shared web process; never shown
  std::string FSocketDir, FSocketPath;
  int FListenFd = -1;
  guint FListenWatch = 0;
  struct Connection {
    std::unique_ptr<link::Endpoint> endpoint;
    guint watch = 0;
  };
  std::map<int, Connection> FConnections;        // by socket fd
  std::map<std::uint64_t, int> FPageConnection;  // page id -> socket fd it speaks on
  std::map<std::uint64_t, PlayerPage*> FPages;   // attached pages by id
  std::map<std::string, GBytes*> FMovies;        // by path under the scheme
  std::uint64_t FNextMovie = 1;
  std::unique_ptr<PlayerPage> FSpare;
  std::vector<PlayerPage*> FStarting;  // pages whose start is under way
  std::deque<PlayerPage*> FWaiting;    // pages waiting for their turn, in order
  bool FClosing = false;
  guint FTrimTimer = 0;  // pages have closed: the web process gives their memory back then
  std::uint64_t FPageLoads = 0;
  std::optional<DeviceFont> FDeviceFont;
  GBytes* FDeviceFontBytes = nullptr;  // read on the first page's request
};

}  // namespace gk::gtk
