/*
 * Plays the two desktop parties a tray icon talks to, each on a BusThread of its own. The watcher
 * answers registrations and property reads in its bus thread and announces a host coming or going.
 * The panel works the other way round: it calls the item and its menu from the test's thread, and
 * only the count of LayoutUpdated signals is kept by its bus thread. In both, a mutex guards what
 * the two threads share. Menu calls first read the item's Menu property to learn the path to call.
 */
#include "dbus/fake_tray.h"

#include <stdexcept>

namespace gk::test {
namespace {

// GDBus checks calls and property reads against this text, so the handlers see only the methods,
// properties and argument types named here.
constexpr const char* kWatcherXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)xml";

constexpr const char* kItem = "org.kde.StatusNotifierItem";
constexpr const char* kMenu = "com.canonical.dbusmenu";

}  // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(bool hostRegistered) : FHostRegistered(hostRegistered) {
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
  static const GDBusInterfaceVTable vtable = {MethodCall, Property, nullptr, {}};
  // Registered before the name is taken, so an item that sees the watcher appear can call it at
  // once.
  FThread.Run([&] {
    FObject = g_dbus_connection_register_object(FThread.Bus(), "/StatusNotifierWatcher", info->interfaces[0], &vtable,
                                                this, nullptr, nullptr);
  });
  if (!OwnName(FThread, "org.kde.StatusNotifierWatcher", &FOwner))
    throw std::runtime_error("another StatusNotifierWatcher holds the name");
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher() {
  // The name goes first, so clients see the watcher vanish; then the object is unregistered while
  // the mutex and list its handlers use still exist.
  UnownName(FThread, FOwner);
  FThread.Run([&] { g_dbus_connection_unregister_object(FThread.Bus(), FObject); });
}

void FakeStatusNotifierWatcher::RegisterHost() {
  {
    // The flag changes before the signal is sent, so an item that answers the signal by reading
    // the property gets true. The lock ends before Run, as a handler in the bus thread may be
    // waiting for it.
    std::lock_guard<std::mutex> lock(FMutex);
    FHostRegistered = true;
  }
  FThread.Run([&] {
    // A null destination broadcasts the signal to whoever subscribed.
    g_dbus_connection_emit_signal(FThread.Bus(), nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierHostRegistered", nullptr, nullptr);
  });
}

void FakeStatusNotifierWatcher::UnregisterHost() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Only the flag changes: the registered items and the watcher's name stay.
    FHostRegistered = false;
  }
  FThread.Run([&] {
    g_dbus_connection_emit_signal(FThread.Bus(), nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierHostUnregistered", nullptr, nullptr);
  });
}

// A copy of the list in order of arrival. Items that register twice appear twice, and none is
// removed when its service goes away.
std::vector<std::string> FakeStatusNotifierWatcher::Items() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FItems;
}

void FakeStatusNotifierWatcher::MethodCall(GDBusConnection*, const char* sender, const char*, const char*,
                                           const char* method, GVariant* params, GDBusMethodInvocation* invocation,
                                           gpointer data) {
  auto* self = static_cast<FakeStatusNotifierWatcher*>(data);
  const char* service = nullptr;
  // Both methods take one string, so this fits either. The text is borrowed from params.
  g_variant_get(params, "(&s)", &service);
  if (std::string(method) == "RegisterStatusNotifierItem") {
    // As KDE's watcher: a path means the item lives at that path of the caller's connection.
    std::string name = service[0] == '/' ? std::string(sender) : std::string(service);
    // With "/StatusNotifierItem" from ":1.7" the entry is ":1.7" and the path is dropped; with
    // "org.example.Item" it is that name.
    std::lock_guard<std::mutex> lock(self->FMutex);
    self->FItems.push_back(name);
  }
  // Sent after the item is stored, so Items has it by the time the caller gets its reply. A host's
  // registration is accepted too but changes nothing; the flag moves only through RegisterHost and
  // UnregisterHost.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* FakeStatusNotifierWatcher::Property(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                              GError**, gpointer data) {
  auto* self = static_cast<FakeStatusNotifierWatcher*>(data);
  std::lock_guard<std::mutex> lock(self->FMutex);
  std::string property = name;
  if (property == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(self->FHostRegistered);
  if (property == "ProtocolVersion") return g_variant_new_int32(0);
  // The one property left is RegisteredStatusNotifierItems; with no items the builder still gives
  // a valid empty array, as its type is set.
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  for (const auto& item : self->FItems) g_variant_builder_add(&items, "s", item.c_str());
  return g_variant_builder_end(&items);
}

FakeTrayHost::FakeTrayHost(std::string service) : FService(std::move(service)) {
  FThread.Run([&] {
    // Subscribed in the bus thread, so signals are counted even while the test's own loop is not
    // running. The null path accepts the signal from whatever path the menu uses, and those sent
    // before this point are not counted.
    FSignals = g_dbus_connection_signal_subscribe(
        FThread.Bus(), FService.c_str(), kMenu, "LayoutUpdated", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer data) {
          auto* self = static_cast<FakeTrayHost*>(data);
          std::lock_guard<std::mutex> lock(self->FMutex);
          ++self->FLayoutUpdates;
        },
        this, nullptr);
  });
}

FakeTrayHost::~FakeTrayHost() {
  // Done in the bus thread and waited for, so no callback is left running when FMutex is
  // destroyed.
  FThread.Run([&] { g_dbus_connection_signal_unsubscribe(FThread.Bus(), FSignals); });
}

GVariant* FakeTrayHost::ItemProperty(const std::string& name) {
  return GetProperty(FThread.Bus(), FService, "/StatusNotifierItem", kItem, name);
}

// True means only that a reply came; an error or a timeout gives false. What the click set off has
// to be checked separately.
bool FakeTrayHost::Click(const std::string& method, int x, int y) {
  GVariant* reply = Call(FThread.Bus(), FService, "/StatusNotifierItem", kItem, method, g_variant_new("(ii)", x, y));
  if (reply) g_variant_unref(reply);
  return reply != nullptr;
}

namespace {
std::string MenuPath(FakeTrayHost& host) {
  GVariant* menu = host.ItemProperty("Menu");
  // Falls back to the root path, so that the caller still has a valid object path to call.
  if (!menu) return "/";
  // Reads object paths as well as strings, so either type of Menu property works.
  std::string path = g_variant_get_string(menu, nullptr);
  g_variant_unref(menu);
  return path;
}
}  // namespace

std::vector<std::pair<int, std::string>> FakeTrayHost::MenuEntries() {
  std::vector<std::pair<int, std::string>> entries;
  const char* none[] = {nullptr};
  GVariant* reply =
      Call(FThread.Bus(), FService, MenuPath(*this), kMenu, "GetLayout", g_variant_new("(ii^as)", 0, -1, none));
  if (!reply) return entries;
  GVariant* children = nullptr;
  // The revision, the root's id and its properties are skipped; only its children are taken. Just
  // this first level is listed, so entries inside submenus do not appear.
  g_variant_get(reply, "(u(ia{sv}@av))", nullptr, nullptr, nullptr, &children);
  GVariantIter iter;
  g_variant_iter_init(&iter, children);
  GVariant* child = nullptr;
  // Each child comes wrapped in a variant; "v" unwraps it into a new reference that is released at
  // the end of the round.
  while (g_variant_iter_next(&iter, "v", &child)) {
    int id = 0;
    GVariant* props = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &id, &props, nullptr);
    const char* text = nullptr;
    const char* type = nullptr;
    std::string label;
    // The type is tested first, so a separator gives "-" even if it has a label. An entry with
    // neither keeps an empty label and is still listed.
    if (g_variant_lookup(props, "type", "&s", &type) && std::string(type) == "separator") {
      label = "-";
    } else if (g_variant_lookup(props, "label", "&s", &text)) {
      label = text;
    }
    entries.emplace_back(id, label);
    g_variant_unref(props);
    g_variant_unref(child);
  }
  g_variant_unref(children);
  g_variant_unref(reply);
  return entries;
}

std::vector<int> FakeTrayHost::PickThroughEventGroup(int id) {
  GVariantBuilder events;
  g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
  g_variant_builder_add(&events, "(isvu)", id, "clicked", g_variant_new_string(""), 0u);
  GVariant* reply =
      Call(FThread.Bus(), FService, MenuPath(*this), kMenu, "EventGroup", g_variant_new("(a(isvu))", &events));
  std::vector<int> errors;
  // A failed call gives {-1}, to tell it from the empty list that means no errors. If the item
  // rejects id 7, the result is {7}.
  if (!reply) return {-1};
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(ai)", &iter);
  int bad = 0;
  while (g_variant_iter_next(iter, "i", &bad)) errors.push_back(bad);
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  return errors;
}

// The single form of the same pick, with an integer instead of a string as the event's data. Event
// reports no ids, so true says only that the item answered.
bool FakeTrayHost::PickThroughEvent(int id) {
  GVariant* reply = Call(FThread.Bus(), FService, MenuPath(*this), kMenu, "Event",
                         g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
  if (reply) g_variant_unref(reply);
  return reply != nullptr;
}

// The count is raised in the bus thread as signals arrive, so it can lag behind a menu change; a
// test should wait for the number it expects.
int FakeTrayHost::LayoutUpdates() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FLayoutUpdates;
}

}  // namespace gk::test
