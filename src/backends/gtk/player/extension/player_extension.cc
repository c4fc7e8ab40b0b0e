// Runs inside WebKit's web process. Gives each player page a native function, $gkHost(text),
// that hands a movie's external-interface request to the host and blocks until the reply
// comes; and runs the host's calls into a movie (kCall) through the page's $gkInvoke(text).
// Both directions go over one private socket whose path the host passes as initialization data.
#include <glib.h>
#include <glib-unix.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <JavaScriptCore/JavaScript.h>
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "../link.h"

// The main frame of a page and its script context are what this extension works on; WebKit
// marks the frame accessors deprecated without an equivalent for extensions yet.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// Not in the installed headers, exported by JavaScriptCore: a full collection now, and the
// release of the allocator's free memory.
extern "C" void JSSynchronousGarbageCollectForDebugging(JSContextRef context);
namespace WTF {
void releaseFastMallocFreeMemory();
}

namespace {

using gk::gtk::link::Endpoint;
using gk::gtk::link::Kind;
using gk::gtk::link::Message;

WebKitWebExtension* g_extension = nullptr;
std::unique_ptr<Endpoint> g_link;

// Gives back what closed pages held: a full collection of the process's one JavaScript heap
// (a closed page's player, its WebAssembly memory of 15 to 25 MB, goes only with a full
// collection, which an idle process may not run for minutes), then the allocators' free pages
// to the system. The page named is any open one: its context reaches the shared heap.
void Trim(WebKitWebPage* page) {
  if (page) {
    JSGlobalContextRef context = webkit_frame_get_javascript_global_context(webkit_web_page_get_main_frame(page));
    if (context) JSSynchronousGarbageCollectForDebugging(context);
  }
  WTF::releaseFastMallocFreeMemory();
  malloc_trim(0);
}

// Ruffle's WebAssembly module, compiled once for the whole process. Every page would otherwise
// fetch its 14 MB through the host's scheme (in small pieces, most of a second and a half),
// validate and compile it again (megabytes of code each). The bytes are read here from Ruffle's
// folder, and the module is compiled in a bare global object of the pages' own script engine, not
// in the first page's: a module keeps the global it was made in alive, and a page's global holds
// the page's whole document and player. Pages instantiate it in their own global, which any
// global of the same engine may do.
std::string g_ruffleDir;
JSGlobalContextRef g_moduleRealm = nullptr;
std::map<std::string, JSValueRef> g_compiled;  // by file name: the promise of its compile

// The bare global, made on first use in the engine of the page asking.
JSGlobalContextRef ModuleRealm(JSContextRef page) {
  if (!g_moduleRealm) g_moduleRealm = JSGlobalContextCreateInGroup(JSContextGetGroup(page), nullptr);
  return g_moduleRealm;
}

std::string StringArgument(JSContextRef context, JSValueRef value) {
  JSStringRef text = JSValueToStringCopy(context, value, nullptr);
  if (!text) return {};
  std::string out(JSStringGetMaximumUTF8CStringSize(text), '\0');
  out.resize(JSStringGetUTF8CString(text, out.data(), out.size()) - 1);
  JSStringRelease(text);
  return out;
}

// A file of Ruffle's folder by its bare name (no folders, no hidden files): what a page may ask for.
bool IsRuffleFileName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  return name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
         std::string::npos;
}

// The file's bytes in a new Uint8Array of the module realm (made by the engine itself: arrays
// over outside memory are refused in WebKit's process); null when it cannot be read.
JSObjectRef ReadIntoArray(JSGlobalContextRef realm, const std::string& path, JSValueRef* exception) {
  GMappedFile* file = g_mapped_file_new(path.c_str(), FALSE, nullptr);
  if (!file) return nullptr;
  const gsize size = g_mapped_file_get_length(file);
  JSObjectRef array = JSObjectMakeTypedArray(realm, kJSTypedArrayTypeUint8Array, size, exception);
  void* bytes = array ? JSObjectGetTypedArrayBytesPtr(realm, array, exception) : nullptr;
  if (bytes && size > 0) memcpy(bytes, g_mapped_file_get_contents(file), size);
  g_mapped_file_unref(file);
  return bytes || (array && size == 0) ? array : nullptr;
}

// The promise of the module compiled from Ruffle's file of that name; null when it cannot be read.
JSValueRef StartCompile(JSContextRef context, const std::string& name, JSValueRef* exception) {
  if (g_ruffleDir.empty()) return nullptr;
  JSGlobalContextRef realm = ModuleRealm(context);
  JSValueRef bytes = ReadIntoArray(realm, g_ruffleDir + "/" + name, exception);
  if (!bytes) return nullptr;
  JSStringRef source = JSStringCreateWithUTF8CString("WebAssembly.compile");
  JSValueRef compile = JSEvaluateScript(realm, source, nullptr, nullptr, 0, exception);
  JSStringRelease(source);
  if (!compile || !JSValueIsObject(realm, compile)) return nullptr;
  return JSObjectCallAsFunction(realm, JSValueToObject(realm, compile, nullptr), nullptr, 1, &bytes, exception);
}

// $gkCompiledModule(name): the promise of Ruffle's module of that file name, compiled once for
// every page; null when the file cannot be had this way (the page then fetches it itself).
JSValueRef CompiledModule(JSContextRef context, JSObjectRef, JSObjectRef, size_t count, const JSValueRef arguments[],
                          JSValueRef* exception) {
  if (count < 1) return JSValueMakeNull(context);
  const std::string name = StringArgument(context, arguments[0]);
  if (auto found = g_compiled.find(name); found != g_compiled.end()) return found->second;
  if (!IsRuffleFileName(name)) return JSValueMakeNull(context);
  JSValueRef promise = StartCompile(context, name, exception);
  if (!promise) return JSValueMakeNull(context);
  JSValueProtect(g_moduleRealm, promise);
  g_compiled.emplace(name, promise);
  return promise;
}

// The device font, read once for every page from the file the host names: each page would
// otherwise fetch its megabytes through the host's scheme in small pieces.
std::string g_fontFile;
JSObjectRef g_font = nullptr;  // a Uint8Array of the module realm

// $gkDeviceFont(): the font's bytes as a Uint8Array every page shares (read-only by agreement:
// the player copies them into its own memory); null when there is none.
JSValueRef DeviceFont(JSContextRef context, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                      JSValueRef* exception) {
  if (!g_font && !g_fontFile.empty()) {
    g_font = ReadIntoArray(ModuleRealm(context), g_fontFile, exception);
    if (g_font) JSValueProtect(g_moduleRealm, g_font);
  }
  return g_font ? static_cast<JSValueRef>(g_font) : JSValueMakeNull(context);
}

// Ruffle's scripts, read once for every page: each page would otherwise fetch Ruffle's main
// script (465 KB) through the host's scheme, 8 KB at a time (15 to 25 ms a page).
std::map<std::string, JSValueRef> g_scripts;  // by file name: the script's text

// $gkRuffleScript(name): the text of Ruffle's script of that file name; null when it cannot be
// read (the page then loads it from its address).
JSValueRef RuffleScript(JSContextRef context, JSObjectRef, JSObjectRef, size_t count, const JSValueRef arguments[],
                        JSValueRef*) {
  if (count < 1 || g_ruffleDir.empty()) return JSValueMakeNull(context);
  const std::string name = StringArgument(context, arguments[0]);
  if (auto found = g_scripts.find(name); found != g_scripts.end()) return found->second;
  if (!IsRuffleFileName(name)) return JSValueMakeNull(context);
  gchar* contents = nullptr;
  if (!g_file_get_contents((g_ruffleDir + "/" + name).c_str(), &contents, nullptr, nullptr)) {
    return JSValueMakeNull(context);
  }
  JSStringRef text = JSStringCreateWithUTF8CString(contents);
  g_free(contents);
  JSGlobalContextRef realm = ModuleRealm(context);
  JSValueRef script = JSValueMakeString(realm, text);
  JSStringRelease(text);
  JSValueProtect(realm, script);
  g_scripts.emplace(name, script);
  return script;
}

// Runs the page's $gkInvoke with the host's call text; its result is a reply body.
std::string ServeCall(const Message& m) {
  using namespace gk::gtk::link;
  WebKitWebPage* page = webkit_web_extension_get_page(g_extension, m.page);
  if (m.kind == Kind::kTrim) {
    Trim(page);
    return {};
  }
  if (!page) return std::string(1, kError) + "no such page";
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  JSCContext* ctx = webkit_frame_get_js_context(frame);
  std::string reply;
  JSCValue* fn = jsc_context_get_value(ctx, "$gkInvoke");
  if (!jsc_value_is_function(fn)) {
    reply = std::string(1, kError) + "the player page is not ready";
  } else {
    JSCValue* result = jsc_value_function_call(fn, G_TYPE_STRING, m.body.c_str(), G_TYPE_NONE);
    JSCException* ex = jsc_context_get_exception(ctx);
    if (ex) {
      reply = std::string(1, kError) + jsc_exception_get_message(ex);
      jsc_context_clear_exception(ctx);
    } else if (jsc_value_is_string(result)) {
      char* s = jsc_value_to_string(result);
      reply = s;
      g_free(s);
    } else {
      reply = std::string(1, kError) + "bad answer from the player page";
    }
    g_object_unref(result);
  }
  g_object_unref(fn);
  g_object_unref(ctx);
  return reply;
}

// $gkHost(text): the reply text as a string, or null when the host gave no reply.
JSCValue* HostCall(GPtrArray* args, gpointer pageId) {
  using namespace gk::gtk::link;
  JSCContext* ctx = jsc_context_get_current();
  if (!g_link || args->len < 1) return jsc_value_new_null(ctx);
  char* text = jsc_value_to_string(static_cast<JSCValue*>(args->pdata[0]));
  std::string body = text;
  g_free(text);
  std::string reply;
  try {
    reply = g_link->Transact(Kind::kRequest, GPOINTER_TO_SIZE(pageId), std::move(body));
  } catch (const Closed&) {
    g_link.reset();
    return jsc_value_new_null(ctx);
  }
  if (!reply.empty() && reply[0] == kValue) return jsc_value_new_string(ctx, reply.c_str() + 1);
  return jsc_value_new_null(ctx);
}

void SetFunction(JSGlobalContextRef context, const char* name, JSObjectCallAsFunctionCallback callback) {
  JSStringRef text = JSStringCreateWithUTF8CString(name);
  JSObjectSetProperty(context, JSContextGetGlobalObject(context), text,
                      JSObjectMakeFunctionWithCallback(context, text, callback), kJSPropertyAttributeNone, nullptr);
  JSStringRelease(text);
}

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* ctx = webkit_frame_get_js_context_for_script_world(frame, world);
  const guint64 id = webkit_web_page_get_id(page);
  JSCValue* fn = jsc_value_new_function_variadic(ctx, "$gkHost", G_CALLBACK(HostCall),
                                                 GSIZE_TO_POINTER(static_cast<gsize>(id)), nullptr, JSC_TYPE_VALUE);
  jsc_context_set_value(ctx, "$gkHost", fn);
  g_object_unref(fn);
  g_object_unref(ctx);

  JSGlobalContextRef context = webkit_frame_get_javascript_context_for_script_world(frame, world);
  SetFunction(context, "$gkCompiledModule", CompiledModule);
  SetFunction(context, "$gkDeviceFont", DeviceFont);
  SetFunction(context, "$gkRuffleScript", RuffleScript);
}

gboolean OnReadable(gint, GIOCondition cond, gpointer) {
  if (!g_link) return G_SOURCE_REMOVE;
  if (cond & (G_IO_HUP | G_IO_ERR)) {
    g_link.reset();
    return G_SOURCE_REMOVE;
  }
  try {
    g_link->Pump();
  } catch (const gk::gtk::link::Closed&) {
    g_link.reset();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
  g_extension = extension;
  // {"socket": the host's socket, "ruffle": Ruffle's folder, "font": the device font's file}
  GVariantDict options;
  g_variant_dict_init(&options, const_cast<GVariant*>(user_data));
  const char* text = nullptr;
  std::string path;
  if (g_variant_dict_lookup(&options, "socket", "&s", &text)) path = text;
  if (g_variant_dict_lookup(&options, "ruffle", "&s", &text)) g_ruffleDir = text;
  if (g_variant_dict_lookup(&options, "font", "&s", &text)) g_fontFile = text;
  g_variant_dict_clear(&options);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  g_strlcpy(addr.sun_path, path.c_str(), sizeof addr.sun_path);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    g_warning("player extension: cannot reach the host at %s", path.c_str());
    if (fd >= 0) close(fd);
    return;
  }
  g_link = std::make_unique<Endpoint>(fd, ServeCall, 2);
  try {
    g_link->Send(Message{Kind::kHello, 0, 0, {}});
  } catch (const gk::gtk::link::Closed&) {
    g_link.reset();
    return;
  }
  g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReadable, nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
}
