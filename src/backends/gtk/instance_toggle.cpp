/*
 * Lets one process ask the instance running for the same folder to toggle, over the D-Bus session
 * bus. Both sides derive the same bus name from the folder's text: the running instance owns it
 * and exports an object with one method, and the asking side calls that method and sorts the
 * outcome into an answer. The owning side depends on a running GLib main loop, which delivers the
 * bus and the calls.
 */
#include "backends/gtk/instance_toggle.h"

#include <cstdint>
#include <cstdio>

#include "util/trace.h"

namespace gk::gtk {
namespace {

constexpr const char* kPath = "/io/github/glimmerkit/Instance";
constexpr const char* kInterface = "io.github.glimmerkit.Instance";
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="io.github.glimmerkit.Instance">
    <method name="Toggle"/>
  </interface>
</node>)xml";

// FNV-1a: the same folder always gives the same name, on every run.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // The unsigned type keeps bytes above 127 from being sign-extended, which would change the upper
  // bits of the hash too.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

// The folder is hashed exactly as spelled, so "/a" and "/a/" give different names; both sides must
// pass the same text.
std::string InstanceBusName(const std::string& folder) {
  // A 64-bit hash takes 16 hex digits, zero-padded, plus the terminating zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(folder)));
  return std::string("io.github.glimmerkit.Folder_") + hex;
}

InstanceToggle::InstanceToggle(const std::string& folder, std::function<void()> toggle) : FToggle(std::move(toggle)) {
  // DO_NOT_QUEUE: the first instance keeps the name; a second one never queues
  // for it, so the name always leads to a running instance.
  FOwner = g_bus_own_name(G_BUS_TYPE_SESSION, InstanceBusName(folder).c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                          BusAcquired, nullptr, nullptr, this, nullptr);
}

InstanceToggle::~InstanceToggle() {
  g_bus_unown_name(FOwner);
  // Unregistering needs the connection, so this comes before its reference is dropped.
  if (FObject) g_dbus_connection_unregister_object(FBus, FObject);
  if (FBus) g_object_unref(FBus);
}

// GLib calls this before it requests the name, so the object is already there when callers can
// find the name.
void InstanceToggle::BusAcquired(GDBusConnection* bus, const char*, gpointer data) {
  auto* self = static_cast<InstanceToggle*>(data);
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable = {[](GDBusConnection*, const char*, const char*, const char*, const char*,
                                                 GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
                                                // GDBus has checked the method and its (empty) arguments against the
                                                // interface.
                                                g_dbus_method_invocation_return_value(invocation, nullptr);
                                                // The reply has gone out first, so the caller does
                                                // not wait for the toggle's work.
                                                auto* me = static_cast<InstanceToggle*>(data);
                                                if (me->FToggle) me->FToggle();
                                              },
                                              nullptr,
                                              nullptr,
                                              {}};
  self->FBus = G_DBUS_CONNECTION(g_object_ref(bus));
  GError* error = nullptr;
  self->FObject = g_dbus_connection_register_object(bus, kPath, info->interfaces[0], &vtable, self, nullptr, &error);
  if (!self->FObject) {
    Trace::Emit({TraceEvent::Kind::Error, std::string("--toggle: cannot offer the toggle: ") + error->message});
    g_error_free(error);
  }
}

ToggleAnswer AskInstanceToToggle(const std::string& folder, std::string* detail) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    if (detail) *detail = error->message;
    g_error_free(error);
    return ToggleAnswer::NoBus;
  }
  // The call blocks for at most 5000 ms, and the flag keeps the bus from starting a service for
  // the name.
  GVariant* reply =
      g_dbus_connection_call_sync(bus, InstanceBusName(folder).c_str(), kPath, kInterface, "Toggle", nullptr, nullptr,
                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error);
  g_object_unref(bus);
  if (reply) {
    g_variant_unref(reply);
    return ToggleAnswer::Done;
  }
  // No owner of the name is the plain answer "none runs"; anything else is worth showing.
  gchar* remote = g_dbus_error_get_remote_error(error);
  const std::string name = remote ? remote : "";
  g_free(remote);
  if (detail && name != "org.freedesktop.DBus.Error.NameHasNoOwner" &&
      name != "org.freedesktop.DBus.Error.ServiceUnknown")
    *detail = error->message;
  g_error_free(error);
  // Other failures, such as a timeout, also end here, but with detail filled in.
  return ToggleAnswer::NoInstance;
}

}  // namespace gk::gtk
