/*
 * Shows one tray icon by one of two means and switches between them as facts arrive from the
 * session bus. Bus callbacks record what they learn in a few flags and then call Apply, which
 * compares the wanted icon with the shown one and makes, drops, shows or hides what differs.
 * ShowIcon and HideIcon set the wish and go through the same step. Clicks on the item are posted
 * to the GUI loop, guarded by a lifetime token, while clicks on the XEmbed icon are passed
 * straight on.
 */
#include "backends/gtk/desktop_tray_icon.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

#include "backends/gtk/gtk_desktop.h"
#include "seam/gui_loop.h"
#include "util/trace.h"

namespace gk::gtk {
namespace {

// Serves as the bus name, the signal sender and the interface name alike.
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

// A cancelled call means the icon is being or has been destroyed, so callbacks test this before
// they touch their data pointer.
bool Cancelled(GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// Panels send no double click: two Activates within the desktop's double-click time are one.
gint64 DoubleClickMicroseconds() {
  // Stays at 400 ms when there are no GTK settings to ask.
  int ms = 400;
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-double-click-time", &ms, nullptr);
  return static_cast<gint64>(ms) * 1000;
}

}  // namespace

TrayChoice TrayChoiceOf(const char* setting) {
  if (setting && std::strcmp(setting, "sni") == 0) return TrayChoice::StatusNotifier;
  if (setting && std::strcmp(setting, "xembed") == 0) return TrayChoice::XEmbed;
  return TrayChoice::Auto;
}

DesktopTrayIcon::DesktopTrayIcon(TrayChoice choice) : FChoice(choice), FCancel(g_cancellable_new()) {
  // With XEmbed forced the bus is never asked, so the choice counts as made and the first ShowIcon
  // can show the icon at once.
  if (FChoice == TrayChoice::XEmbed) {
    FDecided = true;
    return;
  }
  g_bus_get(G_BUS_TYPE_SESSION, FCancel, BusReady, this);
}

DesktopTrayIcon::~DesktopTrayIcon() {
  // Calls still in flight complete later with a cancelled error, and their callbacks then return
  // without using this object.
  g_cancellable_cancel(FCancel);
  FItem.reset();
  if (FWatch) g_bus_unwatch_name(FWatch);
  if (FHostSignals) g_dbus_connection_signal_unsubscribe(FBus, FHostSignals);
  if (FBus) g_object_unref(FBus);
  g_object_unref(FCancel);
}

void DesktopTrayIcon::BusReady(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (!bus) {
    if (!Cancelled(error)) {
      auto* self = static_cast<DesktopTrayIcon*>(data);
      Trace::Emit(
          {TraceEvent::Kind::Error, std::string("tray: no session bus, so no StatusNotifierItem: ") + error->message});
      // With no bus, Auto falls back to XEmbed; a forced StatusNotifier shows nothing.
      self->FDecided = true;
      self->Apply();
    }
    g_error_free(error);
    return;
  }
  auto* self = static_cast<DesktopTrayIcon*>(data);
  self->FBus = bus;
  self->FHostSignals = g_dbus_connection_signal_subscribe(bus, kWatcher, kWatcher, nullptr, "/StatusNotifierWatcher",
                                                          nullptr, G_DBUS_SIGNAL_FLAGS_NONE, HostSignal, self, nullptr);
  self->FWatch = g_bus_watch_name_on_connection(bus, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE, WatcherAppeared,
                                                WatcherVanished, self, nullptr);
  // A forced item needs just the bus. Auto waits for the watcher callbacks, since the name watch
  // reports either an owner or its absence.
  if (self->FChoice == TrayChoice::StatusNotifier) self->Apply();
}

void DesktopTrayIcon::WatcherAppeared(GDBusConnection*, const char*, const char*, gpointer data) {
  auto* self = static_cast<DesktopTrayIcon*>(data);
  self->FWatcherPresent = true;
  // A registration known to an earlier watcher says nothing about this one.
  self->FHostRegistered = false;
  // An item that outlived a watcher (forced) tells the new one about itself.
  if (self->FItem) self->FItem->Register();
  self->AskWhetherHostRegistered();
}

void DesktopTrayIcon::WatcherVanished(GDBusConnection*, const char*, gpointer data) {
  auto* self = static_cast<DesktopTrayIcon*>(data);
  self->FWatcherPresent = false;
  self->FHostRegistered = false;
  self->FDecided = true;
  self->Apply();
}

void DesktopTrayIcon::HostSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant*,
                                 gpointer data) {
  auto* self = static_cast<DesktopTrayIcon*>(data);
  if (std::strcmp(signal, "StatusNotifierHostRegistered") == 0) {
    self->FHostRegistered = true;
    self->FDecided = true;
    self->Apply();
  } else if (std::strcmp(signal, "StatusNotifierHostUnregistered") == 0) {
    self->FHostRegistered = false;
    self->AskWhetherHostRegistered();  // another host may still be there
  }
}

void DesktopTrayIcon::AskWhetherHostRegistered() {
  // After 2000 ms without a reply the call fails, which HostAnswer treats as no host unless a
  // signal has reported one.
  g_dbus_connection_call(FBus, kWatcher, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, 2000, FCancel, HostAnswer, this);
}

void DesktopTrayIcon::HostAnswer(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply && Cancelled(error)) {
    g_error_free(error);
    return;
  }
  auto* self = static_cast<DesktopTrayIcon*>(data);
  bool registered = false;
  if (reply) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // g_variant_get_boolean needs a boolean, so a value of another type is taken as no host.
    registered = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
  } else {
    Trace::Emit({TraceEvent::Kind::Error, std::string("tray: the StatusNotifierWatcher did not say whether a "
                                                      "panel shows icons: ") +
                                              error->message});
    g_error_free(error);
  }
  // A host that registered meanwhile has said so by its signal already.
  self->FHostRegistered = self->FHostRegistered || registered;
  self->FDecided = true;
  self->Apply();
}

TrayKind DesktopTrayIcon::Kind() const {
  if (FItem) return TrayKind::StatusNotifier;
  return FXEmbedShown ? TrayKind::XEmbed : TrayKind::None;
}

void DesktopTrayIcon::ShowIcon(const std::string& hint) {
  if (hint != FHint) FItem.reset();  // the item is made again with the new title
  FHint = hint;
  FShown = true;
  // Apply calls ShowIcon on the XEmbed icon just when it goes from hidden to shown, so a changed
  // hint must be passed on here.
  if (FXEmbed && FXEmbedShown) FXEmbed->ShowIcon(FHint);
  Apply();
}

void DesktopTrayIcon::HideIcon() {
  FShown = false;
  Apply();
}

// Panels read the item's Menu once, when it registers: a menu that comes or goes makes the item
// anew, so that the panel learns whether to draw a menu or to ask for a context menu.
void DesktopTrayIcon::SetMenu(const std::vector<MenuEntry>& entries) {
  // Going from no entries to three gives false != true, a change; going from three to five gives
  // false != false, and the item is kept.
  const bool attachmentChanged = entries.empty() != FMenu.empty();
  FMenu = entries;
  if (FItem && attachmentChanged) {
    FItem.reset();
    MakeItem();
  } else if (FItem) {
    FItem->SetMenu(FMenu);
  }
}

void DesktopTrayIcon::Apply() {
  const bool wantItem =
      FShown && FBus &&
      (FChoice == TrayChoice::StatusNotifier || (FChoice == TrayChoice::Auto && FWatcherPresent && FHostRegistered));
  // Until FDecided is set, Auto shows neither kind, so an XEmbed icon does not appear briefly
  // before the item. The two wishes are never true together.
  const bool wantXEmbed = FShown && !wantItem && FDecided && FChoice != TrayChoice::StatusNotifier;
  if (!wantItem) FItem.reset();
  if (wantItem && !FItem) MakeItem();
  if (wantXEmbed && !FXEmbedShown) {
    // The XEmbed icon is kept when hidden, so its handlers are connected once and it is reused on
    // the next switch.
    if (!FXEmbed) {
      FXEmbed = CreateXEmbedTrayIcon();
      FXEmbed->OnClick = [this](MouseButton b) {
        if (OnClick) OnClick(b);
      };
      FXEmbed->OnDblClick = [this](MouseButton b) {
        if (OnDblClick) OnDblClick(b);
      };
    }
    FXEmbed->ShowIcon(FHint);
    FXEmbedShown = true;
  } else if (!wantXEmbed && FXEmbedShown) {
    FXEmbed->HideIcon();
    FXEmbedShown = false;
  }
}

void DesktopTrayIcon::MakeItem() {
  FItem = std::make_unique<StatusNotifierItem>(FBus, FHint);
  FItem->SetMenu(FMenu);
  FItem->OnActivate = [this](int, int) { Activated(); };
  FItem->OnSecondaryActivate = [this](int, int) {
    Post([this] {
      if (OnClick) OnClick(MouseButton::Middle);
    });
  };
  FItem->OnContextMenu = [this](int x, int y) {
    Post([this, x, y] {
      if (OnClickAt) OnClickAt(MouseButton::Right, Point{x, y});
    });
  };
  FItem->OnMenuPick = [this](int id) {
    Post([this, id] {
      if (OnMenuPick) OnMenuPick(id);
    });
  };
}

// The first Activate is a click at once; a second one soon after is the double click, and only
// the first counts as a click, as with a mouse on the XEmbed icon.
void DesktopTrayIcon::Activated() {
  const gint64 now = g_get_monotonic_time();
  // At 400 ms the limit is 400000 microseconds: Activates at 1000000 and 1300000 are 300000 apart
  // and make a double click. Clearing the time makes a third Activate start a new click.
  if (FLastActivate && now - FLastActivate <= DoubleClickMicroseconds()) {
    FLastActivate = 0;
    Post([this] {
      if (OnDblClick) OnDblClick(MouseButton::Left);
    });
    return;
  }
  FLastActivate = now;
  Post([this] {
    if (OnClick) OnClick(MouseButton::Left);
  });
}

void DesktopTrayIcon::Post(std::function<void()> event) {
  // The posted events capture this, so one that runs after the icon is destroyed must be dropped;
  // the token tells.
  GuiLoop::Post([token = FLifetime.Token(), event = std::move(event)] {
    if (token.Alive()) event();
  });
}

std::unique_ptr<TrayIconBackend> CreateGtkTrayIcon() {
  return std::make_unique<DesktopTrayIcon>(TrayChoiceOf(std::getenv("GLIMMERKIT_TRAY")));
}

}  // namespace gk::gtk
