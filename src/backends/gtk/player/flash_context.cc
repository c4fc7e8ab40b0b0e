#include "flash_context.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "link.h"
#include "player_page.h"
#include "player_resources.h"

namespace gk::gtk {
namespace {

constexpr const char* kScheme = "gkplayer";
constexpr const char* kBase = "gkplayer://player/";
// A movie's run of calls is served without going back to the event loop while the next call
// comes within the linger, for at most the budget (a small part of a frame).
constexpr std::chrono::microseconds kCallRunLinger{500};
constexpr std::chrono::microseconds kCallRunBudget{4000};
// A closed page's memory is given back this long after the last of a run of closes.
constexpr guint kTrimDelayMs = 1500;

std::string ExecutableDir() {
  char* exe = g_file_read_link("/proc/self/exe", nullptr);
  std::string dir = exe ? std::string(exe) : std::string(".");
  g_free(exe);
  auto slash = dir.rfind('/');
  return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

// The folder `name` of the player's files: beside the executable in a build folder, else where
// an install puts them (GK_INSTALLED_PLAYER_DIR, relative to the installed executable's folder).
std::string PlayerFilesDir(const std::string& exeDir, const std::string& name) {
  const std::string beside = exeDir + "/" + name;
  if (g_file_test(beside.c_str(), G_FILE_TEST_IS_DIR)) return beside;
  return exeDir + "/" GK_INSTALLED_PLAYER_DIR "/" + name;
}

const char* ContentType(const std::string& name) {
  auto ends = [&name](const char* suffix) {
    const std::string s(suffix);
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".html")) return "text/html";
  if (ends(".js")) return "text/javascript";
  if (ends(".wasm")) return "application/wasm";
  if (ends(".swf")) return "application/x-shockwave-flash";
  return "application/octet-stream";
}

GBytes* CopyBytes(const void* data, std::size_t size) { return g_bytes_new(data, size); }

// A file's whole contents; null when it cannot be read.
GBytes* ReadFile(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GBytes* bytes = g_file_load_bytes(file, nullptr, nullptr, nullptr);
  g_object_unref(file);
  return bytes;
}

// Answers a request of the private scheme with the stream (taken) and its type.
void Respond(WebKitURISchemeRequest* request, GInputStream* stream, gint64 size, const std::string& path) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  const char* type = ContentType(path);
  webkit_uri_scheme_response_set_content_type(response, type);
  // WebKit takes the type from the headers when there are any; wasm must be application/wasm.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

FlashContext& FlashContext::Shared() {
  // Lives until the process ends: views may be torn down in any order during exit. Only its
  // socket file and folder are removed then.
  static FlashContext* shared = [] {
    auto* context = new FlashContext();
    std::atexit([] { Shared().RemoveSocketFiles(); });
    return context;
  }();
  return *shared;
}

void FlashContext::RemoveSocketFiles() {
  if (!FSocketPath.empty()) g_unlink(FSocketPath.c_str());
  if (!FSocketDir.empty()) g_unlink((FSocketDir + "/font").c_str());
  if (!FSocketDir.empty()) g_rmdir(FSocketDir.c_str());
}

FlashContext::FlashContext(FlashContextOptions options) : FOptions(std::move(options)) {
  const std::string exeDir = ExecutableDir();
  if (FOptions.ruffleDir.empty()) FOptions.ruffleDir = PlayerFilesDir(exeDir, "ruffle");
  if (FOptions.extensionDir.empty()) FOptions.extensionDir = PlayerFilesDir(exeDir, "gk-player-extension");

  // The private socket the web process connects back to: a fresh folder only we can enter.
  std::string tmpl = std::string(g_get_tmp_dir()) + "/gk-player-XXXXXX";
  if (!g_mkdtemp_full(tmpl.data(), 0700)) throw std::runtime_error("cannot make the player's socket folder");
  FSocketDir = tmpl;
  FSocketPath = FSocketDir + "/link";
  FListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  g_strlcpy(addr.sun_path, FSocketPath.c_str(), sizeof addr.sun_path);
  if (FListenFd < 0 || bind(FListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(FListenFd, 8) != 0) {
    throw std::runtime_error("cannot open the player's socket");
  }
  FListenWatch = g_unix_fd_add(FListenFd, G_IO_IN, &FlashContext::OnListen, this);

  if (!FOptions.deviceFontLanguage.empty()) FDeviceFont = FindDeviceFont(FOptions.deviceFontLanguage);

  if (!FOptions.optimizingWasmCompiler) g_setenv("JSC_useOMGJIT", "0", FALSE);
  // Each page's player has a WebAssembly memory of its own. JavaScriptCore gives the first 8 in
  // the process a memory that grows in place (a reserved 4 GB of address space, nothing more
  // resident); the ones after get memories that are copied whole at each of the player's many
  // small grows, which held the web process busy for seconds when a burst of windows opened.
  g_setenv("JSC_maxNumWasmFastMemories", "128", FALSE);
  // Transparent pages are composited (FlashView), which needs WebKit's GPU buffers between its
  // processes, so those stay on. What a page shows is drawn on the CPU all the same: a movie on a
  // small gadget window needs no GPU, and drawing with it would cost memory and start-up time.
  if (!FOptions.acceleratedCompositing) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  FContext = webkit_web_context_new();
  webkit_web_context_set_cache_model(FContext, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  const gchar* languages[] = {"en-US", nullptr};
  webkit_web_context_set_preferred_languages(FContext, languages);
  g_signal_connect(FContext, "initialize-web-extensions", G_CALLBACK(&FlashContext::OnInitializeExtensions), this);
  webkit_web_context_register_uri_scheme(FContext, kScheme, &FlashContext::OnSchemeRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(FContext);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  // The spare page starts first, so Ruffle loads while the process launches. The anchor view,
  // made beside it in the same web process, keeps that process for every later page whatever
  // pages come and go.
  if (FOptions.warmSpare) StartSpare();
  FAnchor = NewWebView();
  webkit_web_view_load_uri(FAnchor, (std::string(kBase) + "blank.html").c_str());
}

FlashContext::~FlashContext() {
  FClosing = true;
  if (FTrimTimer) g_source_remove(FTrimTimer);
  FSpare.reset();
  for (auto& [fd, c] : FConnections) {
    if (c.watch) g_source_remove(c.watch);
    close(fd);
  }
  FConnections.clear();
  if (FAnchor) g_object_unref(FAnchor);
  if (FContext) g_object_unref(FContext);
  if (FListenWatch) g_source_remove(FListenWatch);
  if (FListenFd >= 0) close(FListenFd);
  RemoveSocketFiles();
  for (auto& [k, b] : FMovies) g_bytes_unref(b);
  if (FDeviceFontBytes) g_bytes_unref(FDeviceFontBytes);
}

WebKitWebView* FlashContext::NewWebView() {
  WebKitSettings* settings = webkit_settings_new();
  // A WebGL context costs each page memory even when Ruffle draws on a 2D canvas.
  webkit_settings_set_enable_webgl(settings, FOptions.renderer != "canvas");
  // Pages are painted on the CPU into shared memory, not composited through OpenGL: a movie
  // on a small gadget window needs no GPU, and the GL compositor costs the web process about
  // 40 MB (the driver, and its shader compiler's memory).
  if (!FOptions.acceleratedCompositing) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
  }
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, g_getenv("GK_PLAYER_DEBUG") != nullptr);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  // Every view after the first shares its web process.
  WebKitWebView* related = FAnchor ? FAnchor : FSpare ? FSpare->View() : nullptr;
  GObject* view = related ? static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                               "settings", settings, nullptr))
                          : static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", FContext,
                                                               "settings", settings, nullptr));
  g_object_unref(settings);
  return WEBKIT_WEB_VIEW(g_object_ref_sink(view));
}

void FlashContext::AskToStart(PlayerPage* page) {
  FWaiting.push_back(page);
  StartNext();
  const auto at = std::find(FWaiting.begin(), FWaiting.end(), page);
  if (at != FWaiting.end()) page->Waiting(static_cast<int>(FStarting.size() + (at - FWaiting.begin())));
}

void FlashContext::EndStart(PlayerPage* page) {
  const auto at = std::find(FStarting.begin(), FStarting.end(), page);
  if (at == FStarting.end()) return;
  FStarting.erase(at);
  StartNext();
}

void FlashContext::StartNext() {
  const int bound = std::max(1, FOptions.startBound);
  while (!FClosing && !FWaiting.empty() && static_cast<int>(FStarting.size()) < bound) {
    PlayerPage* page = FWaiting.front();
    FWaiting.pop_front();
    FStarting.push_back(page);
    page->BeginStart();
  }
}

void FlashContext::OpenPage(PlayerPage* page) { webkit_web_view_load_uri(page->View(), PageUri(1).c_str()); }

std::string FlashContext::PageUri(int attempt) const {
  std::string uri = std::string(kBase) + "page.html?attempt=" + std::to_string(attempt);
  if (!FOptions.renderer.empty()) {
    gchar* value = g_uri_escape_string(FOptions.renderer.c_str(), nullptr, FALSE);
    uri += std::string("&renderer=") + value;
    g_free(value);
  }
  for (const std::string& family : FDeviceFont ? FDeviceFont->families : std::vector<std::string>{}) {
    gchar* value = g_uri_escape_string(family.c_str(), nullptr, FALSE);
    uri += std::string("&font=") + value;
    g_free(value);
  }
  return uri;
}

void FlashContext::StartSpare() { FSpare = std::make_unique<PlayerPage>(*this, NewWebView()); }

std::unique_ptr<PlayerPage> FlashContext::TakePage() {
  std::unique_ptr<PlayerPage> page = std::move(FSpare);
  if (!page) page = std::make_unique<PlayerPage>(*this, NewWebView());
  if (FOptions.keepSpare) {
    // Start the next spare once this page is up, so the two do not compete for the CPU.
    page->WhenReady([this] {
      if (!FSpare) StartSpare();
    });
  }
  return page;
}

void FlashContext::Attach(PlayerPage* page) { FPages[page->Id()] = page; }

void FlashContext::Detach(PlayerPage* page) {
  FPages.erase(page->Id());
  FPageConnection.erase(page->Id());
  if (const auto at = std::find(FWaiting.begin(), FWaiting.end(), page); at != FWaiting.end()) FWaiting.erase(at);
  EndStart(page);
  // Once the web process has closed the page (and any others closing with it).
  if (!FClosing) {
    if (FTrimTimer) g_source_remove(FTrimTimer);
    FTrimTimer = g_timeout_add(kTrimDelayMs, &FlashContext::OnTrim, this);
  }
}

gboolean FlashContext::OnTrim(gpointer self) {
  auto* me = static_cast<FlashContext*>(self);
  me->FTrimTimer = 0;
  const std::uint64_t anchor = me->FAnchor ? webkit_web_view_get_page_id(me->FAnchor) : 0;
  for (auto& [fd, c] : me->FConnections) {
    try {
      c.endpoint->Send(link::Message{link::Kind::kTrim, 0, anchor, {}});
    } catch (const link::Closed&) {
      // The web process is gone: its watch forgets it.
    }
  }
  return G_SOURCE_REMOVE;
}

std::string FlashContext::CallPage(std::uint64_t pageId, const std::string& request) {
  auto pc = FPageConnection.find(pageId);
  if (pc == FPageConnection.end()) throw std::runtime_error("the player has not started");
  auto c = FConnections.find(pc->second);
  if (c == FConnections.end()) throw std::runtime_error("the player's web process is gone");
  return c->second.endpoint->Transact(link::Kind::kCall, pageId, request);
}

std::string FlashContext::AddMovie(std::vector<std::uint8_t> bytes) {
  const std::string path = "/movie/" + std::to_string(FNextMovie++) + ".swf";
  FMovies[path] = CopyBytes(bytes.data(), bytes.size());
  return std::string(kBase) + path.substr(1);
}

void FlashContext::RemoveMovie(const std::string& url) {
  std::string path(1, '/');
  path += std::string_view(url).substr(std::string_view(kBase).size());
  if (auto it = FMovies.find(path); it != FMovies.end()) {
    g_bytes_unref(it->second);
    FMovies.erase(it);
  }
}

void FlashContext::OnInitializeExtensions(WebKitWebContext* context, gpointer self) {
  auto* me = static_cast<FlashContext*>(self);
  webkit_web_context_set_web_extensions_directory(context, me->FOptions.extensionDir.c_str());
  // Where the extension reaches the host; Ruffle's folder, from which it reads the player's
  // WebAssembly module once for every page; and the device font's file, read once for every page.
  GVariantDict options;
  g_variant_dict_init(&options, nullptr);
  g_variant_dict_insert(&options, "socket", "s", me->FSocketPath.c_str());
  g_variant_dict_insert(&options, "ruffle", "s", me->FOptions.ruffleDir.c_str());
  const std::string font = me->FDeviceFont ? DeviceFontFile(*me->FDeviceFont, me->FSocketDir) : std::string();
  if (!font.empty()) g_variant_dict_insert(&options, "font", "s", font.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(context, g_variant_dict_end(&options));
}

gboolean FlashContext::OnListen(gint fd, GIOCondition, gpointer self) {
  auto* me = static_cast<FlashContext*>(self);
  int conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (conn < 0) return G_SOURCE_CONTINUE;
  Connection c;
  c.endpoint = std::make_unique<link::Endpoint>(
      conn,
      [me, conn](const link::Message& m) -> std::string {
        if (m.kind != link::Kind::kRequest) return std::string(1, link::kError) + "unexpected message";
        return me->ServeRequest(conn, m.page, m.body);
      },
      1);
  c.watch =
      g_unix_fd_add(conn, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &FlashContext::OnReadable, me);
  me->FConnections[conn] = std::move(c);
  return G_SOURCE_CONTINUE;
}

gboolean FlashContext::OnReadable(gint fd, GIOCondition cond, gpointer self) {
  auto* me = static_cast<FlashContext*>(self);
  auto it = me->FConnections.find(fd);
  if (it == me->FConnections.end()) return G_SOURCE_REMOVE;
  bool closed = (cond & (G_IO_HUP | G_IO_ERR)) && !(cond & G_IO_IN);
  if (!closed) {
    try {
      it->second.endpoint->PumpRun(kCallRunLinger, kCallRunBudget);
    } catch (const link::Closed&) {
      closed = true;
    }
  }
  if (!closed) return G_SOURCE_CONTINUE;
  // The web process ended: forget its connection and the pages that spoke on it.
  it = me->FConnections.find(fd);
  if (it != me->FConnections.end()) me->FConnections.erase(it);
  for (auto pc = me->FPageConnection.begin(); pc != me->FPageConnection.end();) {
    pc = pc->second == fd ? me->FPageConnection.erase(pc) : std::next(pc);
  }
  close(fd);
  return G_SOURCE_REMOVE;
}

std::string FlashContext::ServeRequest(int fd, std::uint64_t pageId, const std::string& request) {
  FPageConnection[pageId] = fd;
  auto it = FPages.find(pageId);
  if (it == FPages.end()) return std::string(1, link::kNoValue);
  std::optional<std::string> reply = it->second->HandleRequest(request);
  if (!reply) return std::string(1, link::kNoValue);
  return std::string(1, link::kValue) + *reply;
}

void FlashContext::OnSchemeRequest(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<FlashContext*>(self)->ServeScheme(request);
}

void FlashContext::ServeScheme(WebKitURISchemeRequest* request) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  GBytes* bytes = nullptr;
  if (path == "/page.html") {
    bytes = g_bytes_new_static(kPlayerPageHtml, kPlayerPageHtmlSize);
  } else if (path == "/blank.html") {
    static const char blank[] = "<!DOCTYPE html><html><body></body></html>";
    bytes = g_bytes_new_static(blank, sizeof(blank) - 1);
  } else if (path == "/player.js") {
    bytes = g_bytes_new_static(kPlayerScript, kPlayerScriptSize);
  } else if (path == "/font" && FDeviceFont) {
    if (!FDeviceFontBytes) FDeviceFontBytes = LoadDeviceFont(*FDeviceFont);
    if (FDeviceFontBytes) bytes = g_bytes_ref(FDeviceFontBytes);
  } else if (path == "/loader.swf") {
    bytes = g_bytes_new_static(kLoaderSwf, kLoaderSwfSize);
  } else if (path.rfind("/ruffle/", 0) == 0 && path.find("..") == std::string::npos) {
    // Ruffle's files are read from disk for each page rather than kept: its WebAssembly module
    // alone is 14 MB, and the page cache holds it anyway. (Pages normally get the module and the
    // main script from the web process; its core script and what the web process could not read
    // come from here.) Each is read whole and served from memory: WebKit reads a scheme's answer
    // 8 KB at a time, and each read of a file stream goes through a worker thread and back (the
    // 465 KB main script took 40 ms to arrive).
    bytes = ReadFile(FOptions.ruffleDir + "/" + path.substr(8));
  } else if (auto it = FMovies.find(path); it != FMovies.end()) {
    bytes = g_bytes_ref(it->second);
  }
  if (!bytes) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  Respond(request, stream, size, path);
}

}  // namespace gk::gtk
