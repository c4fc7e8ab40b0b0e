#pragma once
// The tray icon as a StatusNotifierItem on the session bus, for the panels that draw icons
// themselves (KDE Plasma, waybar, GNOME's AppIndicator extension, XFCE): the item's object
// (org.kde.StatusNotifierItem) with the program's icon in four sizes, and its menu as a
// com.canonical.dbusmenu object, which those panels open and draw themselves.
// The item exists while the icon is shown: making one exports it under a bus name of its own
// and registers it with the StatusNotifierWatcher; destroying it takes it off the bus, which
// tells the watcher it is gone.
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "seam/tray_icon_backend.h"

namespace gk::gtk {

class StatusNotifierItem {
 public:
  // title: the item's Title and tool tip.
  StatusNotifierItem(GDBusConnection* bus, const std::string& title);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Registers with the watcher (again, when a new watcher has come).
  void Register();
  void SetMenu(const std::vector<TrayIconBackend::MenuEntry>& entries);
  const std::string& BusName() const { return FBusName; }

  // What the panel asks for: the positions are the screen point it gives.
  std::function<void(int x, int y)> OnActivate;           // a left click
  std::function<void(int x, int y)> OnSecondaryActivate;  // a middle click
  std::function<void(int x, int y)> OnContextMenu;        // a right click
  std::function<void(int id)> OnMenuPick;                 // an entry picked in the panel's menu

 private:
  static void MethodCall(GDBusConnection*, const char* sender, const char* path, const char* iface, const char* method,
                         GVariant* params, GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* GetProperty(GDBusConnection*, const char* sender, const char* path, const char* iface,
                               const char* property, GError** error, gpointer data);
  static void NameAcquired(GDBusConnection*, const char*, gpointer data);
  void ItemCall(const std::string& method, GVariant* params, GDBusMethodInvocation* invocation);
  void MenuCall(const std::string& method, GVariant* params, GDBusMethodInvocation* invocation);
  GVariant* ItemProperty(const std::string& name);
  GVariant* MenuProperty(const std::string& name);
  GVariant* Layout(int parent, int depth);
  GVariant* EntryProperties(const TrayIconBackend::MenuEntry& entry);
  void MenuEvent(int id, const std::string& event);

  GDBusConnection* FBus;
  std::string FTitle;
  std::string FBusName;
  unsigned FOwnerId = 0;
  unsigned FItemObject = 0;
  unsigned FMenuObject = 0;
  bool FNameAcquired = false;
  std::vector<TrayIconBackend::MenuEntry> FMenu;
  unsigned FRevision = 1;
};

}  // namespace gk::gtk
