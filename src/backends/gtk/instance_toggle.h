#pragma once
// `glimmerkit --toggle`: the running instance that uses a folder offers, on the session bus, a
// Toggle method under a name made from that folder; a second program started with --toggle and
// the same folder calls it, and the instance does what its hotkey does. Compositors without a
// global-shortcut service (sway) bind the command to a key instead. Calls that are not exactly
// Toggle() are answered with the bus's errors and change nothing.
#include <gio/gio.h>

#include <functional>
#include <string>

namespace gk::gtk {

// The bus name of the instance using folder (one name per folder).
std::string InstanceBusName(const std::string& folder);

class InstanceToggle {
 public:
  // Offers the toggle for folder while this lives; when another instance already offers it,
  // this one stays off the bus and goes on as before.
  InstanceToggle(const std::string& folder, std::function<void()> toggle);
  ~InstanceToggle();
  InstanceToggle(const InstanceToggle&) = delete;
  InstanceToggle& operator=(const InstanceToggle&) = delete;

 private:
  static void BusAcquired(GDBusConnection* bus, const char*, gpointer data);
  std::function<void()> FToggle;
  unsigned FOwner = 0;
  unsigned FObject = 0;
  GDBusConnection* FBus = nullptr;
};

enum class ToggleAnswer { Done, NoInstance, NoBus };
// Asks the instance using folder to toggle; detail receives the bus's words on failure.
ToggleAnswer AskInstanceToToggle(const std::string& folder, std::string* detail);

}  // namespace gk::gtk
