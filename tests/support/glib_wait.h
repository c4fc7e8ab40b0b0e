// Waiting on the GLib loop, for the tests and benchmarks that run one (the player view, the bus
// services), and the request text they compare with.
#pragma once

#include <glib.h>

#include <functional>

#include "support/requests.h"
#include "support/wait.h"

namespace gk::test {

// Runs the GLib loop until done() or the timeout; returns done().
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  return WaitUntil(done, timeoutMs, [] {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);  // leaves the cores to the web process
  });
}

}  // namespace gk::test
