#pragma once
// The windows a window command acts on: the own window (the form the bridge's player control
// sits on) or the main window, whichever bridge receives the command.
#include "bridge/txml.h"
#include "host/main_form.h"
#include "forms/form.h"
#include "seam/window_system.h"

namespace gk {

// The form holding the bridge's player control, or none (then the command does nothing).
inline TForm* OwnForm(const TXML& bridge) { return bridge.FFlash ? bridge.FFlash->Parent() : nullptr; }

// The main window of the context's host; commands arrive only while it exists.
TMainForm& TheMainForm(const CommandContext& context);

// SetWindowPos that changes only the z-order.
constexpr unsigned kInPlace = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
// RedrawWindow of the whole window, frame and children included.
constexpr unsigned kFullRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME;

// Visible, brought to the front, put into the topmost band in place, and fully redrawn.
void ShowSteps(const CommandContext& context, TForm& form);

}  // namespace gk
