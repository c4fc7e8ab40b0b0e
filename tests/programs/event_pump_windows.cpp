/*
 * Hands pending messages to the GUI loop on the calling thread.
 */
#include "event_pump.h"
#include "seam/gui_loop.h"

namespace gk::program {
void PumpEvents() { GuiLoop::ProcessMessages(); }
}  // namespace gk::program
