// A StatusNotifierWatcher and a panel (its host), as KDE's and waybar's behave on the bus: the
// watcher keeps the items that register and says whether a host is there; the panel reads an
// item's properties and menu and sends it the clicks and picks a user makes.
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

#include "dbus/fake_bus.h"

namespace gk::test {

class FakeStatusNotifierWatcher {
 public:
  // hostRegistered: what IsStatusNotifierHostRegistered says from the start.
  explicit FakeStatusNotifierWatcher(bool hostRegistered);
  ~FakeStatusNotifierWatcher();  // its name goes, as when the panel quits

  // A panel starts: the property turns true and StatusNotifierHostRegistered is sent.
  void RegisterHost();
  // The panel quits, the watcher stays (KDE's watcher then sends StatusNotifierHostUnregistered).
  void UnregisterHost();
  // The services items registered with, in order.
  std::vector<std::string> Items();

 private:
  static void MethodCall(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
                         GVariant* params, GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* Property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError**,
                            gpointer data);

  BusThread FThread;
  unsigned FObject = 0;
  unsigned FOwner = 0;
  std::mutex FMutex;
  bool FHostRegistered;
  std::vector<std::string> FItems;
};

// The panel's side: calls on the item at service (a bus name), from the test's thread.
class FakeTrayHost {
 public:
  explicit FakeTrayHost(std::string service);
  ~FakeTrayHost();

  // A property of org.kde.StatusNotifierItem (a new reference, or null).
  GVariant* ItemProperty(const std::string& name);
  // Calls Activate, SecondaryActivate or ContextMenu; true when the item answered.
  bool Click(const std::string& method, int x = 10, int y = 20);
  // The menu's entries as the panel reads them (GetLayout): id and label ("-" for a separator).
  std::vector<std::pair<int, std::string>> MenuEntries();
  // The user picks an entry: an EventGroup with one "clicked" event. Gives the ids the item
  // reported as errors.
  std::vector<int> PickThroughEventGroup(int id);
  bool PickThroughEvent(int id);
  // How many LayoutUpdated signals the menu has sent.
  int LayoutUpdates();

 private:
  std::string FService;
  BusThread FThread;
  unsigned FSignals = 0;
  std::mutex FMutex;
  int FLayoutUpdates = 0;
};

}  // namespace gk::test
