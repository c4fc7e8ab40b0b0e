/*
 * Empties the default GLib context without blocking, until nothing is ready.
 */
#include <gio/gio.h>

#include "event_pump.h"

namespace gk::program {
void PumpEvents() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}
}  // namespace gk::program
