/*
 * Serves global hotkeys over two routes: an X11 key grab taken at once, and a shortcut session of
 * the desktop portal set up asynchronously. The first registration fetches the session bus, then a
 * session is created, then the registered hotkeys are bound to it. Once the portal confirms them,
 * the grabs are released and presses arrive as Activated signals, which are posted to the
 * registering window. A refusal, an error or a closed session leads to FallBack, which forgets the
 * session and takes back the grabs that are missing. Requests in flight sit in one list without a
 * lock, shared by the owners, so this code belongs on a single thread.
 */
#include "backends/gtk/portal_hotkeys.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <list>

#include "util/trace.h"

namespace gk::gtk {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcuts = "org.freedesktop.portal.GlobalShortcuts";

void Note(const std::string& text) { Trace::Emit({TraceEvent::Kind::Error, "hotkey: " + text}); }

// Cancellation comes from the destructor, so a callback that sees it must not touch the owner it
// was given: that object is gone.
bool Cancelled(GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// One request in flight: the portal answers on a Request object whose path the token fixes.
struct Pending {
  // Not owned. The owner's destructor removes its entries, so an entry found in the list has a
  // living owner.
  PortalHotkeys* Owner;
  std::function<void(unsigned, GVariant*)> Answer;
  unsigned Signal = 0;
};

}  // namespace

// Gives for example "CTRL+SHIFT+F9" for Control and Shift with a key X11 calls F9. Modifiers other
// than these three are left out, and a key without an X11 name gives an empty string, for which
// BindShortcuts sends no preferred trigger.
std::string PortalTrigger(unsigned modifiers, unsigned virtualKey) {
  const char* key = XKeysymToString(KeysymOfVirtualKey(virtualKey & 0xFF));
  if (!key) return "";
  std::string trigger;
  if (modifiers & MOD_CONTROL) trigger += "CTRL+";
  if (modifiers & MOD_ALT) trigger += "ALT+";
  if (modifiers & MOD_SHIFT) trigger += "SHIFT+";
  return trigger + key;
}

// The requests waiting for their answer, per owner; what the destructor must cut off.
static std::list<Pending>& PendingRequests() {
  // A list, because the address of an entry is handed to GLib as callback data and must stay the
  // same while others are added or erased.
  static std::list<Pending> pending;
  return pending;
}

// The grabs are held by reference and must outlive this object. The bus is not contacted until the
// first hotkey is registered.
PortalHotkeys::PortalHotkeys(X11Hotkeys& grabs, std::function<void(HWND, int)> post)
    : FGrabs(grabs), FPost(std::move(post)), FCancel(g_cancellable_new()) {}

PortalHotkeys::~PortalHotkeys() {
  // Calls still under way end later with a cancelled error, after this object is gone; their
  // callbacks test for that first. The portal's answers are separate signals that cancelling does
  // not stop, so they are unsubscribed below.
  g_cancellable_cancel(FCancel);
  auto& pending = PendingRequests();
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->Owner != this) {
      ++it;
      continue;
    }
    // FBus is set here, since entries are made only by Ask, which needs the connection.
    g_dbus_connection_signal_unsubscribe(FBus, it->Signal);
    it = pending.erase(it);
  }
  if (FActivatedSignal) g_dbus_connection_signal_unsubscribe(FBus, FActivatedSignal);
  if (FClosedSignal) g_dbus_connection_signal_unsubscribe(FBus, FClosedSignal);
  if (FBus) g_object_unref(FBus);
  g_object_unref(FCancel);
}

// The result tells only whether the X11 grab succeeded; the portal's answer comes later. A hotkey
// whose grab failed is still recorded, because the portal may serve it, and FallBack tries its
// grab again.
bool PortalHotkeys::RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) {
  const bool grabbed = FGrabs.RegisterHotKey(window, id, modifiers, virtualKey);
  if (!grabbed)
    Note("the X11 grab of " + PortalTrigger(modifiers, virtualKey) +
         " failed (another program holds it, or the key has no X11 name)");
  FRegistrations.push_back({window, id, modifiers, virtualKey, "hotkey-" + std::to_string(id)});
  if (!FStarted) {
    // Set before the asynchronous call, so that a second registration does not start another
    // session. One that comes before the session exists is just recorded: the answer to
    // CreateSession binds what is registered by then.
    FStarted = true;
    g_bus_get(G_BUS_TYPE_SESSION, FCancel, BusReady, this);
  } else if (!FSession.empty()) {
    BindShortcuts();  // the session holds every registration
  }
  return grabbed;
}

bool PortalHotkeys::UnregisterHotKey(HWND window, int id) {
  auto it = std::find_if(FRegistrations.begin(), FRegistrations.end(),
                         [&](const Registration& r) { return r.Window == window && r.Id == id; });
  if (it == FRegistrations.end()) return false;
  FRegistrations.erase(it);
  FGrabs.UnregisterHotKey(window, id);
  // The session is closed with the last hotkey. While others remain, it still carries the removed
  // shortcut, but Activated finds no registration for it and drops the press.
  if (FRegistrations.empty() && !FSession.empty()) {
    g_dbus_connection_call(FBus, kPortal, FSession.c_str(), "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    FSession.clear();
    FBound = false;
  }
  return true;
}

void PortalHotkeys::BusReady(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (!bus) {
    // The error is checked before data is used, as it may point to a destroyed object.
    if (!Cancelled(error))
      static_cast<PortalHotkeys*>(data)->FallBack(std::string("no session bus: ") + error->message);
    g_error_free(error);
    return;
  }
  auto* self = static_cast<PortalHotkeys*>(data);
  // The reference from g_bus_get_finish is kept here and released in the destructor.
  self->FBus = bus;
  self->StartSession();
}

// Sends one portal method and runs answer when its Response signal comes. params builds the
// arguments around the token, which must go in as handle_token, or the portal would answer on
// another path than the one subscribed to. If the call itself fails, answer is dropped and the
// owner falls back.
void PortalHotkeys::Ask(const char* method, GVariant* (*params)(PortalHotkeys&, const std::string&), Answer answer) {
  const std::string token = "glimmerkit" + std::to_string(FNextToken++);
  // The Request object's path: the caller's unique name without ':' and with '_' for '.'.
  std::string sender = g_dbus_connection_get_unique_name(FBus) + 1;
  std::replace(sender.begin(), sender.end(), '.', '_');
  const std::string path = std::string(kPortalPath) + "/request/" + sender + "/" + token;
  auto& pending = PendingRequests();
  Pending& p = pending.emplace_back(Pending{this, std::move(answer), 0});
  // Subscribed before the call, so that no answer can come first.
  p.Signal = g_dbus_connection_signal_subscribe(
      FBus, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection* bus, const char*, const char*, const char*, const char*, GVariant* params, gpointer data) {
        auto& all = PendingRequests();
        // Only addresses are compared; data is not read, since its entry may already be erased.
        auto it = std::find_if(all.begin(), all.end(), [data](const Pending& q) { return &q == data; });
        if (it == all.end()) return;
        // The answer is moved out and the entry erased before it runs, because it may call Ask
        // again, as the session's answer does to bind the shortcuts.
        auto answer = std::move(it->Answer);
        g_dbus_connection_signal_unsubscribe(bus, it->Signal);
        all.erase(it);
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(params, "(u@a{sv})", &response, &results);
        answer(response, results);
        g_variant_unref(results);
      },
      &p, nullptr);
  g_dbus_connection_call(
      FBus, kPortal, kPortalPath, kShortcuts, method, params(*this, token), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, -1, FCancel,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
          // A good reply only names the Request object, whose path is known already; the outcome
          // comes with the Response signal.
          g_variant_unref(reply);
          return;
        }
        if (!Cancelled(error)) {
          auto& all = PendingRequests();
          auto it = std::find_if(all.begin(), all.end(), [data](const Pending& q) { return &q == data; });
          if (it != all.end()) {
            // Read before the erase, which frees the entry.
            PortalHotkeys* owner = it->Owner;
            g_dbus_connection_signal_unsubscribe(G_DBUS_CONNECTION(source), it->Signal);
            all.erase(it);
            owner->FallBack(std::string("the desktop portal offers no global shortcuts: ") + error->message);
          }
        }
        g_error_free(error);
      },
      &p);
}

void PortalHotkeys::StartSession() {
  // Two tokens are used up: one names the request, the other the session. The arguments come from
  // a lambda without captures, since Ask takes a plain function pointer, and so it gets the object
  // as a parameter.
  Ask(
      "CreateSession",
      [](PortalHotkeys& self, const std::string& token) {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "session_handle_token",
                              g_variant_new_string(("glimmerkit" + std::to_string(self.FNextToken++)).c_str()));
        return g_variant_new("(a{sv})", &options);
      },
      [this](unsigned response, GVariant* results) {
        GVariant* handle = g_variant_lookup_value(results, "session_handle", nullptr);
        if (response != 0 || !handle) {
          // A handle can come with a refusal too, and its reference must be dropped then as well.
          if (handle) g_variant_unref(handle);
          FallBack("the desktop portal made no shortcut session (answer " + std::to_string(response) + ")");
          return;
        }
        FSession = g_variant_get_string(handle, nullptr);  // a string or an object path
        g_variant_unref(handle);
        FClosedSignal = g_dbus_connection_signal_subscribe(FBus, kPortal, "org.freedesktop.portal.Session", "Closed",
                                                           FSession.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                           SessionClosed, this, nullptr);
        FActivatedSignal =
            g_dbus_connection_signal_subscribe(FBus, kPortal, kShortcuts, "Activated", kPortalPath, nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, Activated, this, nullptr);
        // The hotkeys may have been unregistered while the portal was answering. The session then
        // stays open and empty, and the next RegisterHotKey binds to it.
        if (!FRegistrations.empty()) BindShortcuts();
      });
}

// Sends the whole list of registrations, not just the newest. Until the answer arrives the X11
// grabs stay in place, so a hotkey keeps working during the exchange.
void PortalHotkeys::BindShortcuts() {
  Ask(
      "BindShortcuts",
      [](PortalHotkeys& self, const std::string& token) {
        GVariantBuilder shortcuts;
        g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
        for (const Registration& r : self.FRegistrations) {
          GVariantBuilder props;
          g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
          g_variant_builder_add(&props, "{sv}", "description",
                                g_variant_new_string("Hide Glimmerkit's windows, or show them again"));
          const std::string trigger = PortalTrigger(r.Modifiers, r.VirtualKey);
          if (!trigger.empty())
            g_variant_builder_add(&props, "{sv}", "preferred_trigger", g_variant_new_string(trigger.c_str()));
          g_variant_builder_add(&shortcuts, "(sa{sv})", r.ShortcutId.c_str(), &props);
        }
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        return g_variant_new("(oa(sa{sv})sa{sv})", self.FSession.c_str(), &shortcuts, "", &options);
      },
      [this](unsigned response, GVariant* results) {
        if (response != 0) {
          FallBack("the shortcut was not bound through the desktop portal (answer " + std::to_string(response) + ")");
          return;
        }
        // The desktop may bind fewer shortcuts than asked for; ours must be among them.
        std::vector<std::string> bound;
        // A missing or differently typed list gives null, which leaves bound empty and so counts
        // as nothing bound.
        GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
        if (shortcuts) {
          GVariantIter iter;
          g_variant_iter_init(&iter, shortcuts);
          // Points into the variant, so each id is copied into bound before the variant is
          // released.
          const char* id = nullptr;
          while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, nullptr)) bound.emplace_back(id);
          g_variant_unref(shortcuts);
        }
        // All or nothing: if one of two hotkeys is missing from the answer, both go back to X11
        // grabs, so a single route serves them.
        for (const Registration& r : FRegistrations) {
          if (std::find(bound.begin(), bound.end(), r.ShortcutId) == bound.end()) {
            FallBack("the desktop portal did not bind " + PortalTrigger(r.Modifiers, r.VirtualKey));
            return;
          }
        }
        Bound();
      });
}

// The portal delivers the key now: the X11 grabs go, so that no press arrives twice.
void PortalHotkeys::Bound() {
  // From here on Activated passes presses on; until now it dropped them, as the grabs were
  // delivering the same keys.
  FBound = true;
  for (const Registration& r : FRegistrations) FGrabs.UnregisterHotKey(r.Window, r.Id);
}

// Can run at any stage, even before there is a bus: the signal ids are then 0 and FBus is not
// used. The session name and FBound are cleared so that a late Activated signal is ignored once
// the grabs are back.
void PortalHotkeys::FallBack(const std::string& why) {
  Note(why + "; the X11 key grab serves the hotkey");
  if (FActivatedSignal) g_dbus_connection_signal_unsubscribe(FBus, FActivatedSignal);
  if (FClosedSignal) g_dbus_connection_signal_unsubscribe(FBus, FClosedSignal);
  FActivatedSignal = FClosedSignal = 0;
  FSession.clear();
  FBound = false;
  for (const Registration& r : FRegistrations) {
    const auto& grabs = FGrabs.Grabs();
    // Grabs are still held if the failure came before Bound and were released if it came after;
    // only the missing ones are taken, so none is registered twice.
    bool grabbed = std::any_of(grabs.begin(), grabs.end(),
                               [&](const X11Hotkeys::Grab& g) { return g.Window == r.Window && g.Id == r.Id; });
    if (!grabbed && !FGrabs.RegisterHotKey(r.Window, r.Id, r.Modifiers, r.VirtualKey))
      Note("the X11 grab of " + PortalTrigger(r.Modifiers, r.VirtualKey) + " failed (another program holds it)");
  }
}

void PortalHotkeys::Activated(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* params,
                              gpointer data) {
  auto* self = static_cast<PortalHotkeys*>(data);
  // g_variant_get needs a matching type, so a signal of another shape is dropped first.
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(osta{sv})"))) return;
  const char* session = nullptr;
  const char* shortcut = nullptr;
  g_variant_get(params, "(&o&st@a{sv})", &session, &shortcut, nullptr, nullptr);
  // Presses are passed on only for the current session and once it is bound; before that the X11
  // grab reports them, and one press would be posted twice.
  if (!self->FBound || self->FSession != session) return;
  for (const Registration& r : self->FRegistrations) {
    if (r.ShortcutId == shortcut) {
      self->FPost(r.Window, r.Id);
      return;
    }
  }
}

void PortalHotkeys::SessionClosed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
                                  gpointer data) {
  // Bound had released the grabs, so without this the hotkeys would stop working when the desktop
  // closes the session.
  static_cast<PortalHotkeys*>(data)->FallBack("the desktop portal ended the shortcut session");
}

}  // namespace gk::gtk
