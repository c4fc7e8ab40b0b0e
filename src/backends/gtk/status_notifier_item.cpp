/*
 * Shows the program's tray icon over D-Bus: it exports an icon object and a menu object on one
 * connection, takes a bus name of its own and, once it holds that name, gives it to the watcher.
 * From then on the panel drives everything: GDBus brings each call and property read to one static
 * pair of callbacks, which pick the icon or the menu side by interface name. The menu is stored as
 * a flat list with a revision number, and answers are built from it afresh each time. Clicks and
 * picks go out through handlers the owner sets, after the D-Bus reply has been given. Failures are
 * traced and not reported to the owner.
 */
#include "backends/gtk/status_notifier_item.h"

#include <unistd.h>

#include "backends/gtk/tray_icon_image.h"
#include "util/trace.h"

namespace gk::gtk {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
// Serves both as the path the menu is exported under and as the value of the item's Menu property,
// so the panel finds the object where it really is.
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr int kIconSizes[] = {16, 22, 32, 48};

// GDBus checks incoming calls against this description and turns away unknown methods and wrong
// argument types itself. The handlers below can therefore unpack without checking, and their last
// branches stand for the one name left over. The types given here must agree with the format
// strings in the handlers.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
    <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
  </interface>
</node>)xml";

GDBusNodeInfo* Introspection() {
  // Parsed once and kept for the life of the program, since the interface lookups return pointers
  // into it.
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return info;
}

void TraceFailure(const std::string& what) { Trace::Emit({TraceEvent::Kind::Error, "tray: " + what}); }

GVariant* IconPixmaps() {
  GVariantBuilder icons;
  g_variant_builder_init(&icons, G_VARIANT_TYPE("a(iiay)"));
  for (int size : kIconSizes) {
    // The bytes are copied into the variant on the next line, so this buffer may go at the end of
    // each round.
    std::vector<std::uint8_t> argb = TrayIconArgb(size);
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    // The @ takes the finished byte array as it is and adopts its floating reference, so nothing
    // is left to unref.
    g_variant_builder_add(&icons, "(ii@ay)", size, size, bytes);
  }
  return g_variant_builder_end(&icons);
}

// An empty array has no element to take its type from, so the type is spelled out; the property
// must still be of type a(iiay).
GVariant* NoPixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// Menu labels mark a mnemonic with an underscore; ours have none, so each one is doubled.
std::string MenuLabel(const std::string& caption) {
  std::string label;
  for (char c : caption) {
    // For example "my_file" is sent as "my__file", which the panel draws with one underscore.
    if (c == '_') label += '_';
    label += c;
  }
  return label;
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, const std::string& title)
    : FBus(G_DBUS_CONNECTION(g_object_ref(bus))), FTitle(title) {
  static unsigned count = 0;
  // The process id keeps programs apart and the counter keeps items within one process apart: in
  // process 4242 the first item ends in -4242-1, the next in -4242-2.
  FBusName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  static const GDBusInterfaceVTable vtable = {MethodCall, GetProperty, nullptr, {}};
  GError* error = nullptr;
  // Both objects are exported before the name is requested, so that whoever is told the name finds
  // them already there. An id of 0 means the export failed; the constructor then goes on without
  // that object.
  FItemObject = g_dbus_connection_register_object(FBus, kItemPath,
                                                  g_dbus_node_info_lookup_interface(Introspection(), kItemInterface),
                                                  &vtable, this, nullptr, &error);
  if (!FItemObject) {
    TraceFailure(std::string("cannot export the StatusNotifierItem: ") + error->message);
    // Also sets error back to null, which the second export needs as it uses the same variable.
    g_clear_error(&error);
  }
  FMenuObject = g_dbus_connection_register_object(FBus, kMenuPath,
                                                  g_dbus_node_info_lookup_interface(Introspection(), kMenuInterface),
                                                  &vtable, this, nullptr, &error);
  if (!FMenuObject) {
    TraceFailure(std::string("cannot export the tray menu: ") + error->message);
    g_clear_error(&error);
  }
  FOwnerId = g_bus_own_name_on_connection(FBus, FBusName.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, NameAcquired, nullptr,
                                          this, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
  g_bus_unown_name(FOwnerId);
  // An id of 0 was never exported, so there is nothing to withdraw. The connection's reference
  // goes last because these calls still use it.
  if (FItemObject) g_dbus_connection_unregister_object(FBus, FItemObject);
  if (FMenuObject) g_dbus_connection_unregister_object(FBus, FMenuObject);
  g_object_unref(FBus);
}

void StatusNotifierItem::NameAcquired(GDBusConnection*, const char*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  self->FNameAcquired = true;
  self->Register();
}

// Before the name is ours the watcher would find no owner behind it; NameAcquired registers then.
void StatusNotifierItem::Register() {
  if (!FNameAcquired) return;
  // The call does not wait: the answer, or a timeout after 5000 ms, arrives later from the main
  // loop. The callback is given no pointer to the item, because the item may be destroyed before
  // the answer comes.
  g_dbus_connection_call(
      FBus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
      "RegisterStatusNotifierItem", g_variant_new("(s)", FBusName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
      nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
          g_variant_unref(reply);
        } else {
          TraceFailure(std::string("the StatusNotifierWatcher refused the icon: ") + error->message);
          g_error_free(error);
        }
      },
      nullptr);
}

void StatusNotifierItem::SetMenu(const std::vector<TrayIconBackend::MenuEntry>& entries) {
  // An unchanged menu keeps its revision and sends no signal, so callers may set the same entries
  // repeatedly without making the panel fetch them again.
  if (entries == FMenu) return;
  FMenu = entries;
  ++FRevision;
  // Parent 0 is the root, so the panel is told that the whole menu changed. The first real change
  // raises the revision from 1 to 2 and announces (2, 0).
  if (FMenuObject)
    g_dbus_connection_emit_signal(FBus, nullptr, kMenuPath, kMenuInterface, "LayoutUpdated",
                                  g_variant_new("(ui)", FRevision, 0), nullptr);
}

void StatusNotifierItem::MethodCall(GDBusConnection*, const char*, const char*, const char* iface, const char* method,
                                    GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  // Both objects were registered with the same callbacks and the same data pointer; only the
  // interface name tells them apart.
  if (std::string(iface) == kItemInterface) {
    self->ItemCall(method, params, invocation);
  } else {
    self->MenuCall(method, params, invocation);
  }
}

// The variant returned is floating and GDBus takes it over. Each branch yields a value, so the
// error argument stays unused.
GVariant* StatusNotifierItem::GetProperty(GDBusConnection*, const char*, const char*, const char* iface,
                                          const char* property, GError**, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  return std::string(iface) == kItemInterface ? self->ItemProperty(property) : self->MenuProperty(property);
}

// The reply goes first; what the click does runs afterwards and may take its time.
void StatusNotifierItem::ItemCall(const std::string& method, GVariant* params, GDBusMethodInvocation* invocation) {
  int x = 0, y = 0;
  // Scroll carries a number and a string, which "(ii)" would not match; it is merely answered. The
  // others are unpacked before the reply, because the reply gives up the invocation that owns
  // params.
  if (method != "Scroll") g_variant_get(params, "(ii)", &x, &y);
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (method == "Activate" && OnActivate) OnActivate(x, y);
  if (method == "SecondaryActivate" && OnSecondaryActivate) OnSecondaryActivate(x, y);
  if (method == "ContextMenu" && OnContextMenu) OnContextMenu(x, y);
}

GVariant* StatusNotifierItem::ItemProperty(const std::string& name) {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string("glimmerkit");
  if (name == "Title") return g_variant_new_string(FTitle.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return IconPixmaps();
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return NoPixmaps();
  // The four parts are icon name, icon pixmaps, title and text; only the title is filled.
  if (name == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), FTitle.c_str(), "");
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  // No menu attached: "/" tells the panel to ask for a context menu, which the skin then hears.
  if (name == "Menu") return g_variant_new_object_path(FMenu.empty() ? "/" : kMenuPath);
  // This fallback fits string properties only. A property of another type added to the XML needs a
  // line of its own above.
  return g_variant_new_string("");  // the icon and movie names: none, the pixmaps say it all
}

GVariant* StatusNotifierItem::MenuProperty(const std::string& name) {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  return g_variant_new_strv(nullptr, 0);  // IconThemePath
}

// A caption of "-" makes a separator; any other becomes a label. The dictionary comes back
// floating, so a caller either packs it into another variant or sinks it first.
GVariant* StatusNotifierItem::EntryProperties(const TrayIconBackend::MenuEntry& entry) {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  if (entry.Caption == "-") {
    g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
  } else {
    g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(MenuLabel(entry.Caption).c_str()));
  }
  return g_variant_builder_end(&props);
}

// The menu is one level: the root (id 0) and its entries.
GVariant* StatusNotifierItem::Layout(int parent, int depth) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  const GVariantType* noChildren = G_VARIANT_TYPE_VARIANT;
  // Any other id asks for one entry, which is a leaf with no children whatever the depth. An
  // unknown id gives null, which MenuCall turns into an error reply.
  if (parent != 0) {
    for (const auto& entry : FMenu)
      if (entry.Id == parent)
        return g_variant_new("(i@a{sv}@av)", entry.Id, EntryProperties(entry),
                             g_variant_new_array(noChildren, nullptr, 0));
    return nullptr;
  }
  // Depth 0 asks for the root alone. With a single level below it, 1, 5 and -1 (no limit) all give
  // the same list.
  if (depth != 0) {
    for (const auto& entry : FMenu)
      g_variant_builder_add(
          &children, "v",
          g_variant_new("(i@a{sv}@av)", entry.Id, EntryProperties(entry), g_variant_new_array(noChildren, nullptr, 0)));
  }
  GVariantBuilder root;
  g_variant_builder_init(&root, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&root, "{sv}", "children-display", g_variant_new_string("submenu"));
  // Passing the builders' addresses ends and consumes both, so neither needs clearing here.
  return g_variant_new("(ia{sv}av)", 0, &root, &children);
}

void StatusNotifierItem::MenuCall(const std::string& method, GVariant* params, GDBusMethodInvocation* invocation) {
  if (method == "GetLayout") {
    int parent = 0, depth = 0;
    // The list of wanted property names is skipped: entries are sent with all the properties they
    // have.
    g_variant_get(params, "(ii@as)", &parent, &depth, nullptr);
    GVariant* layout = Layout(parent, depth);
    if (!layout) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no such menu entry");
      return;
    }
    // The revision goes with the layout so that the panel can match it to the LayoutUpdated
    // signals.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", FRevision, layout));
  } else if (method == "GetGroupProperties") {
    GVariant* ids = g_variant_get_child_value(params, 0);
    gsize count = 0;
    // The array points into ids, which is why ids is released only after the loop.
    const gint32* wanted = static_cast<const gint32*>(g_variant_get_fixed_array(ids, &count, sizeof(gint32)));
    GVariantBuilder out;
    g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
    for (const auto& entry : FMenu) {
      // An empty id list means every entry. Otherwise unknown ids are passed over: asking for 2
      // and 9 of a menu with 1, 2 and 3 returns only 2.
      bool asked = count == 0;
      for (gsize i = 0; i < count && !asked; ++i) asked = wanted[i] == entry.Id;
      if (asked) g_variant_builder_add(&out, "(i@a{sv})", entry.Id, EntryProperties(entry));
    }
    g_variant_unref(ids);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &out));
  } else if (method == "GetProperty") {
    int id = 0;
    const char* name = nullptr;
    g_variant_get(params, "(i&s)", &id, &name);
    for (const auto& entry : FMenu) {
      if (entry.Id != id) continue;
      // Sinking the floating dictionary makes it ours to release. The value looked up has its own
      // reference, so it outlives the dictionary and is released after the reply has taken
      // another.
      GVariant* props = g_variant_ref_sink(EntryProperties(entry));
      GVariant* value = g_variant_lookup_value(props, name, nullptr);
      g_variant_unref(props);
      if (value) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        g_variant_unref(value);
        return;
      }
    }
    // Reached for an unknown id and also for an entry lacking the property, such as the label of a
    // separator.
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no such property");
  } else if (method == "Event") {
    int id = 0;
    const char* event = nullptr;
    g_variant_get(params, "(i&svu)", &id, &event, nullptr, nullptr);
    // The text points into params, which may be freed with the invocation once the reply is given,
    // so it is copied first.
    std::string what = event;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    MenuEvent(id, what);
  } else if (method == "EventGroup") {
    // Every entry of the group is answered for before any pick runs.
    std::vector<std::pair<int, std::string>> events;
    GVariantIter* iter = nullptr;
    g_variant_get(params, "(a(isvu))", &iter);
    int id = 0;
    const char* event = nullptr;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    while (g_variant_iter_next(iter, "(i&svu)", &id, &event, nullptr, nullptr)) {
      // The root counts as known though it is not in FMenu. With entries 1 and 2, events for 0, 2
      // and 9 report only 9 as an error.
      bool known = id == 0;
      for (const auto& entry : FMenu) known = known || entry.Id == id;
      if (known) {
        // The pair holds a copy of the text, which the picks below need after the reply.
        events.emplace_back(id, event);
      } else {
        g_variant_builder_add(&errors, "i", id);
      }
    }
    g_variant_iter_free(iter);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    for (const auto& [eventId, what] : events) MenuEvent(eventId, what);
  } else if (method == "AboutToShow") {
    // No update is ever needed on opening, as SetMenu announces changes when they happen.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else {  // AboutToShowGroup
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                  g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
  }
}

// Only a click picks; the panel's other events (opened, closed, hovered) change nothing here.
void StatusNotifierItem::MenuEvent(int id, const std::string& event) {
  if (event != "clicked" || id == 0 || !OnMenuPick) return;
  for (const auto& entry : FMenu) {
    if (entry.Id == id && entry.Caption != "-") {
      OnMenuPick(id);
      // Leaves at once because the handler may call SetMenu, which replaces the very list this
      // loop walks.
      return;
    }
  }
}

}  // namespace gk::gtk
