// Fakes of desktop services on a private session bus (the test runs under dbus-run-session):
// each fake owns its well-known name on a connection of its own, served by a thread of its own,
// so that it answers whether the test is waiting in its own loop, sleeping, or calling the
// program. Written to the protocols' published descriptions.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "support/glib_wait.h"

namespace gk::test {

// A bus call from the test that lets the calling thread's loop run meanwhile (the callee may be
// served by it). Gives the reply or null, with the error's message in error.
GVariant* Call(GDBusConnection* bus, const std::string& name, const std::string& path, const std::string& iface,
               const std::string& method, GVariant* params, std::string* error = nullptr);
GVariant* GetProperty(GDBusConnection* bus, const std::string& name, const std::string& path, const std::string& iface,
                      const std::string& property);

// A connection to the session bus with a GLib loop in a thread of its own.
class BusThread {
 public:
  BusThread();
  ~BusThread();
  BusThread(const BusThread&) = delete;
  BusThread& operator=(const BusThread&) = delete;

  GDBusConnection* Bus() const { return FBus; }
  // Runs fn in the thread and waits for it.
  void Run(const std::function<void()>& fn);

 private:
  GMainContext* FContext;
  GMainLoop* FLoop;
  GDBusConnection* FBus = nullptr;
  std::thread FThread;
};

// Owns name on the thread's connection; true once the bus says it is ours.
bool OwnName(BusThread& thread, const std::string& name, unsigned* owner);
void UnownName(BusThread& thread, unsigned owner);

}  // namespace gk::test
