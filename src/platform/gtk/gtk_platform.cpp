#include "platform/gtk/gtk_platform.h"

#include "platform/gtk/gtk_player.h"
#include "platform/gui_loop.h"

namespace gk::gtk {
namespace {

gboolean RunQueued(gpointer) {
  GuiLoop::ProcessMessages();
  return G_SOURCE_REMOVE;
}

}  // namespace

GtkPlatform::GtkPlatform() {
  GuiLoop::BindToCurrentThread();
  // Work handed to the GUI thread runs from the GLib loop; g_idle_add may be called from any thread.
  GuiLoop::SetWaker([] { g_idle_add(RunQueued, nullptr); });
}

GtkPlatform::~GtkPlatform() { GuiLoop::SetWaker(nullptr); }

std::unique_ptr<PlayerBackend> GtkPlatform::CreatePlayer() { return CreateGtkPlayer(FDesktop); }

}  // namespace gk::gtk
