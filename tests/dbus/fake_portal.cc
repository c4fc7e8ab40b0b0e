/*
 * Plays the portal's side of the GlobalShortcuts protocol on a BusThread and lets the test read
 * what was asked and send presses. A client's call enters MethodCall in the bus thread, which
 * returns a request path at once and then sends the outcome through Respond; the mode chosen at
 * construction decides whether that is success or refusal. The session, the client and the bound
 * shortcuts are written there and read by the test's thread, so FMutex guards them. A session must
 * have been made before Activate or CloseSession is called, as both take their destination from
 * it.
 */
#include "dbus/fake_portal.h"

#include <algorithm>
#include <stdexcept>

namespace gk::test {
namespace {

// GDBus checks incoming calls against this description, so MethodCall can rely on the argument
// types. The Request and Session signals are emitted without being described here.
constexpr const char* kXml = R"xml(<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/><arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/><arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" name="session_handle" direction="in"/><arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/><arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/><arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)xml";

constexpr const char* kPath = "/org/freedesktop/portal/desktop";

// Turns a unique bus name into a path element, where dots and colons are not allowed: ":1.42"
// becomes "1_42". The name must not be empty, or substr throws.
std::string SenderPart(const std::string& sender) {
  std::string s = sender.substr(1);
  std::replace(s.begin(), s.end(), '.', '_');
  return s;
}

// Gives "t" when the key is absent or not a string. The text is borrowed from options but copied
// into the result, so the caller may release options afterwards.
std::string Token(GVariant* options, const char* key) {
  const char* token = nullptr;
  return g_variant_lookup(options, key, "&s", &token) ? token : "t";
}

}  // namespace

FakeShortcutsPortal::FakeShortcutsPortal(Mode mode) : FMode(mode) {
  // Parsed once and kept for the whole run, so that interfaces[0] stays valid for every portal a
  // test makes.
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
  static const GDBusInterfaceVTable vtable = {MethodCall, Property, nullptr, {}};
  // The object is registered before the name is taken, so a client that sees the name appear finds
  // the object already there. Registering in the bus thread makes MethodCall run in it.
  FThread.Run([&] {
    FObject =
        g_dbus_connection_register_object(FThread.Bus(), kPath, info->interfaces[0], &vtable, this, nullptr, nullptr);
  });
  if (!OwnName(FThread, "org.freedesktop.portal.Desktop", &FOwner))
    throw std::runtime_error("another portal holds the name");
}

FakeShortcutsPortal::~FakeShortcutsPortal() {
  UnownName(FThread, FOwner);
  // Run waits, so once this returns no handler is using this object. It has to happen in the
  // destructor's body, as FMutex and the strings are destroyed before FThread.
  FThread.Run([&] { g_dbus_connection_unregister_object(FThread.Bus(), FObject); });
}

// Gives a copy, since a later request may replace the list from the bus thread. A request turned
// down under RefusesBinding is not recorded; one under BindsNone is.
std::vector<FakeShortcutsPortal::Shortcut> FakeShortcutsPortal::Bound() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FBound;
}

bool FakeShortcutsPortal::HasSession() {
  std::lock_guard<std::mutex> lock(FMutex);
  return !FSession.empty() && !FClosed;
}

void FakeShortcutsPortal::Activate(const std::string& shortcutId) {
  std::string session, client;
  {
    // The lock is released before Run: a MethodCall already under way may be waiting for FMutex,
    // and holding it while waiting for that thread would deadlock. The id is sent as given,
    // without a look at FBound.
    std::lock_guard<std::mutex> lock(FMutex);
    session = FSession;
    client = FClient;
  }
  FThread.Run([&] {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_dbus_connection_emit_signal(
        FThread.Bus(), client.c_str(), kPath, "org.freedesktop.portal.GlobalShortcuts", "Activated",
        g_variant_new("(osta{sv})", session.c_str(), shortcutId.c_str(), guint64{1000}, &options), nullptr);
  });
}

void FakeShortcutsPortal::CloseSession() {
  std::string session, client;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    session = FSession;
    client = FClient;
    // Set before the signal goes out, so a test that reacts to Closed already finds HasSession
    // false. FSession keeps its path, because the signal is emitted from it.
    FClosed = true;
  }
  FThread.Run([&] {
    GVariantBuilder details;
    g_variant_builder_init(&details, G_VARIANT_TYPE("a{sv}"));
    g_dbus_connection_emit_signal(FThread.Bus(), client.c_str(), session.c_str(), "org.freedesktop.portal.Session",
                                  "Closed", g_variant_new("(a{sv})", &details), nullptr);
  });
}

// The answer comes as the Request object's Response signal, after the call has returned.
void FakeShortcutsPortal::Respond(const std::string& sender, const std::string& token, unsigned response,
                                  GVariant* results) {
  // Must match the path MethodCall returned: sender ":1.42" with token "a" gives
  // "/org/freedesktop/portal/desktop/request/1_42/a". A client can work it out in advance and
  // subscribe before it calls.
  const std::string path = std::string(kPath) + "/request/" + SenderPart(sender) + "/" + token;
  g_dbus_connection_emit_signal(FThread.Bus(), sender.c_str(), path.c_str(), "org.freedesktop.portal.Request",
                                "Response", g_variant_new("(u@a{sv})", response, results), nullptr);
}

void FakeShortcutsPortal::MethodCall(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
                                     GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<FakeShortcutsPortal*>(data);
  const std::string name = method;
  GVariantBuilder results;
  // Every branch below has to end or clear this builder, or its memory leaks.
  g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
  if (name == "CreateSession") {
    GVariant* options = g_variant_get_child_value(params, 0);
    const std::string token = Token(options, "handle_token");
    const std::string session =
        std::string(kPath) + "/session/" + SenderPart(sender) + "/" + Token(options, "session_handle_token");
    g_variant_unref(options);
    const std::string request = std::string(kPath) + "/request/" + SenderPart(sender) + "/" + token;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    // Returns before the session is stored, so HasSession stays false in this mode. Response 1
    // stands for a refusal, 0 for success.
    if (self->FMode == Mode::RefusesSession) {
      self->Respond(sender, token, 1, g_variant_builder_end(&results));
      return;
    }
    {
      // Stored before the response is sent, so the test sees the session as soon as the client has
      // its answer.
      std::lock_guard<std::mutex> lock(self->FMutex);
      self->FSession = session;
      self->FClient = sender;
    }
    // The handle travels as a string here, though BindShortcuts takes it as an object path.
    g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(session.c_str()));
    self->Respond(sender, token, 0, g_variant_builder_end(&results));
  } else if (name == "BindShortcuts") {
    GVariant* shortcuts = g_variant_get_child_value(params, 1);
    GVariant* options = g_variant_get_child_value(params, 3);
    const std::string token = Token(options, "handle_token");
    g_variant_unref(options);
    std::vector<Shortcut> asked;
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const char* id = nullptr;
    GVariant* props = nullptr;
    // The id is borrowed from shortcuts, while props is a new reference in each round and is
    // released at the end of it. A shortcut without a description or trigger keeps the empty
    // string for it.
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &props)) {
      Shortcut s{id, "", ""};
      const char* text = nullptr;
      if (g_variant_lookup(props, "description", "&s", &text)) s.Description = text;
      if (g_variant_lookup(props, "preferred_trigger", "&s", &text)) s.PreferredTrigger = text;
      asked.push_back(s);
      g_variant_unref(props);
    }
    const std::string request = std::string(kPath) + "/request/" + SenderPart(sender) + "/" + token;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    if (self->FMode == Mode::RefusesBinding) {
      g_variant_unref(shortcuts);
      self->Respond(sender, token, 1, g_variant_builder_end(&results));
      return;
    }
    {
      std::lock_guard<std::mutex> lock(self->FMutex);
      self->FBound = asked;
    }
    if (self->FMode == Mode::BindsNone) {
      // The element type is given explicitly because an empty array has no element to take it
      // from.
      g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_new_array(G_VARIANT_TYPE("(sa{sv})"), nullptr, 0));
    } else {
      // The entry holds a reference of its own, so shortcuts can be released below.
      g_variant_builder_add(&results, "{sv}", "shortcuts", shortcuts);
    }
    g_variant_unref(shortcuts);
    self->Respond(sender, token, 0, g_variant_builder_end(&results));
  } else {
    // ListShortcuts ends up here: it is described in the XML but answered with an error.
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED, "not in this fake");
    g_variant_builder_clear(&results);
  }
}

GVariant* FakeShortcutsPortal::Property(GDBusConnection*, const char*, const char*, const char*, const char*, GError**,
                                        gpointer) {
  // The version is the one property described, so the name need not be checked.
  return g_variant_new_uint32(1);
}

}  // namespace gk::test
