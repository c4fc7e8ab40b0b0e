#pragma once
// The player control's backend on Windows: the Shockwave Flash ActiveX control hosted in the
// form's window. Opaque forms get the control's own child window; a transparent form gets the
// windowless control, drawn into the form's layered window, with the form's mouse and keyboard
// messages handed to it.
#include <memory>

#include "backends/win32/player/flash_player_source.h"
#include "seam/player_backend.h"

namespace gk::win32 {

// A player made from source. COM must be initialised on this thread (OleInitialize); throws
// PlayerError when the source gives no control.
std::unique_ptr<PlayerBackend> CreateFlashPlayer(std::shared_ptr<FlashPlayerSource> source);

}  // namespace gk::win32
