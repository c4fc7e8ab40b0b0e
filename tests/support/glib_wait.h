// Waiting on the GLib loop for the player view's tests and benchmarks, and the request text
// they compare with.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <string>

#include "protocol/external_interface.h"

namespace gk::test {

// Runs the GUI loop until done() or the timeout; returns done().
inline bool RunUntil(const std::function<bool()>& done, int timeout_ms = 60000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done() && std::chrono::steady_clock::now() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);  // leaves the cores to the web process
  }
  return done();
}

inline std::string Invoke(const std::string& name, const std::string& args = "") { return EncodeInvoke(name, args); }

}  // namespace gk::test
