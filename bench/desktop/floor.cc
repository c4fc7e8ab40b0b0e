// The floor of the desktop benchmark: the least any program can do to play a movie through
// Ruffle in WebKitGTK. One bare web view loads Ruffle's files (the same ones the program
// serves) and one movie that calls out; a plain page script catches the calls and hands them to
// this process through a script message handler. No host, no extension, no link.
//
// Prints, each on a line of its own:
//   started MS            from this process's start to the movie's first call
//   call MEDIAN BEST      microseconds per ExternalInterface.call answered at once by the page
//
// Usage: gk_desktop_floor RUFFLE_DIR MOVIE.swf [RENDERER]
//   RENDERER: Ruffle's renderer, "canvas" (as the program: no WebGL context) by default, or
//   "webgl", or "" for Ruffle's own choice
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Ruffle with the options the program gives it; the movie's calls end in these page functions.
constexpr const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; }
ruffle-player { display: block; width: 100%; height: 100%; }</style>
<script src="ruffle/ruffle.js"></script></head>
<body><script>
const tell = (text) => window.webkit.messageHandlers.floor.postMessage(text);
window.floorStarted = () => tell("started");
window.floorEcho = (value) => value;
window.floorTimed = (median, best) => tell("call " + median + " " + best);
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "gkfloor://floor/ruffle/", allowScriptAccess: true, autoplay: "on", splashScreen: false,
  unmuteOverlay: "hidden", contextMenu: "off", letterbox: "off", logLevel: "error",
  warnOnUnsupportedContent: false, showSwfDownload: false, openUrlMode: "deny",
  backgroundExecutionMode: "mainThread",
};
const renderer = new URLSearchParams(location.search).get("renderer");
if (renderer) window.RufflePlayer.config.preferredRenderer = renderer;
const player = window.RufflePlayer.newest().createPlayer();
document.body.appendChild(player);
player.ruffle().load({ url: "gkfloor://floor/movie.swf" });
</script></body></html>
)";

std::string gRuffleDir;
std::string gMoviePath;

// Milliseconds since this process started, by the kernel's record of its start.
long MsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));  // the name may hold spaces
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;  // field 22: start time in clock ticks since boot
  const double startS = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<long>((static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - startS) * 1000);
}

const char* ContentType(const std::string& path) {
  if (path.ends_with(".html")) return "text/html";
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".wasm")) return "application/wasm";
  return "application/x-shockwave-flash";
}

// gkfloor://floor/page.html, /ruffle/NAME from Ruffle's folder, /movie.swf.
void ServeFile(WebKitURISchemeRequest* request, gpointer) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  GBytes* bytes = nullptr;
  gchar* data = nullptr;
  gsize size = 0;
  if (path == "/page.html") {
    bytes = g_bytes_new_static(kPage, std::char_traits<char>::length(kPage));
  } else {
    const std::string file = path == "/movie.swf"           ? gMoviePath
                             : path.starts_with("/ruffle/") ? gRuffleDir + path.substr(7)
                                                            : std::string();
    if (!file.empty() && g_file_get_contents(file.c_str(), &data, &size, nullptr)) bytes = g_bytes_new_take(data, size);
  }
  if (!bytes) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  // WebKit takes the type from the headers when there are any; wasm must be application/wasm.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", ContentType(path));
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const std::string message = text;
  g_free(text);
  if (message == "started") {
    std::printf("started %ld\n", MsSinceProcessStart());
  } else {
    std::printf("%s\n", message.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s RUFFLE_DIR MOVIE.swf [RENDERER]\n", argv[0]);
    return 2;
  }
  gRuffleDir = argv[1];
  gMoviePath = argv[2];
  const std::string renderer = argc == 4 ? argv[3] : "canvas";
  // The web process's settings that the program uses too (here and on the view below), so the
  // floor differs by the host alone: without the optimizing wasm compiler Ruffle starts seconds
  // sooner on two cores.
  g_setenv("JSC_useOMGJIT", "0", FALSE);
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  const gchar* languages[] = {"en-US", nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  webkit_web_context_register_uri_scheme(context, "gkfloor", ServeFile, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "gkfloor");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "gkfloor");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::floor", G_CALLBACK(OnMessage), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "floor");
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_webgl(settings, renderer != "canvas");  // a WebGL context costs memory
  // Painted on the CPU, as the program's pages are: OpenGL compositing costs memory too.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 100, 100);
  gtk_window_move(GTK_WINDOW(window), 20, 20);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gchar* escaped = g_uri_escape_string(renderer.c_str(), nullptr, FALSE);
  const std::string uri = std::string("gkfloor://floor/page.html?renderer=") + escaped;
  g_free(escaped);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
