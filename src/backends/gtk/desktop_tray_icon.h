#pragma once
// The Linux tray icon, chosen while the program runs: a StatusNotifierItem where a panel that
// draws those is there (a StatusNotifierWatcher owns its name on the session bus and says a
// host is registered), else the XEmbed icon of X11 system trays. The choice follows the
// watcher: the item registers again with a watcher that restarts, and the icon moves to the
// other kind when the watcher or its host comes or goes.
// GLIMMERKIT_TRAY=sni or =xembed forces one kind (sni: the item waits for a watcher).
#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/gtk/status_notifier_item.h"
#include "seam/lifetime.h"
#include "seam/tray_icon_backend.h"

namespace gk::gtk {

enum class TrayChoice { Auto, StatusNotifier, XEmbed };
enum class TrayKind { None, StatusNotifier, XEmbed };

// GLIMMERKIT_TRAY's value (null: unset); an unknown value chooses as if unset.
TrayChoice TrayChoiceOf(const char* setting);

class DesktopTrayIcon : public TrayIconBackend {
 public:
  explicit DesktopTrayIcon(TrayChoice choice);
  ~DesktopTrayIcon() override;

  void ShowIcon(const std::string& hint) override;
  void HideIcon() override;
  void SetMenu(const std::vector<MenuEntry>& entries) override;

  // The kind of icon shown now (none while hidden, or until the bus has answered).
  TrayKind Kind() const;
  // The item on the bus, while there is one.
  const StatusNotifierItem* Item() const { return FItem.get(); }

 private:
  static void BusReady(GObject* source, GAsyncResult* result, gpointer data);
  static void WatcherAppeared(GDBusConnection*, const char*, const char*, gpointer data);
  static void WatcherVanished(GDBusConnection*, const char*, gpointer data);
  static void HostSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant*,
                         gpointer data);
  static void HostAnswer(GObject* source, GAsyncResult* result, gpointer data);
  void AskWhetherHostRegistered();
  // Makes the shown icon the one that is wanted now.
  void Apply();
  void MakeItem();
  void Activated();
  // The panel's requests reach the program from the GUI loop, after the bus call was answered.
  void Post(std::function<void()> event);

  TrayChoice FChoice;
  GCancellable* FCancel;
  GDBusConnection* FBus = nullptr;
  unsigned FWatch = 0;
  unsigned FHostSignals = 0;
  bool FWatcherPresent = false;
  bool FHostRegistered = false;
  bool FDecided = false;  // the bus has said whether a host is there (or there is no bus)
  bool FShown = false;
  std::string FHint;
  std::vector<MenuEntry> FMenu;
  std::unique_ptr<TrayIconBackend> FXEmbed;
  bool FXEmbedShown = false;
  std::unique_ptr<StatusNotifierItem> FItem;
  gint64 FLastActivate = 0;  // the first Activate of a possible double click; 0: none
  Lifetime FLifetime;
};

// The tray icon the Linux desktop gives the forms: chosen by GLIMMERKIT_TRAY, else by the bus.
std::unique_ptr<TrayIconBackend> CreateGtkTrayIcon();

}  // namespace gk::gtk
