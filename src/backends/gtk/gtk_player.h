#pragma once
// The player control's backend on the Linux desktop: a FlashView (Ruffle in a WebKitGTK view)
// placed into its form's GTK window.
#include <memory>

#include "forms/player_control.h"

namespace gk::gtk {

class GtkDesktop;

std::unique_ptr<PlayerBackend> CreateGtkPlayer(GtkDesktop& desktop);

}  // namespace gk::gtk
