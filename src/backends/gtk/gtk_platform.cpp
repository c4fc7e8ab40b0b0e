/*
 * Ties the GUI loop's queue to the GLib main loop and hands platform requests to the GTK desktop,
 * the player factory and the Linux shell helpers. The constructor binds the queue to its thread
 * and installs a waker, which schedules an idle callback that processes the queue. The destructor
 * takes the waker out again.
 */
#include "backends/gtk/gtk_platform.h"

#include "backends/gtk/gtk_player.h"
#include "forms/form.h"
#include "seam/gui_loop.h"
#include "backends/linux/desktop_shell.h"

namespace gk::gtk {
namespace {

gboolean RunQueued(gpointer) {
  GuiLoop::ProcessMessages();
  // One run per wake-up: returning G_SOURCE_CONTINUE would keep the idle source spinning.
  return G_SOURCE_REMOVE;
}

}  // namespace

GtkPlatform::GtkPlatform()
    : FHotkeys(FGrabs, [](HWND window, int id) { PostMessage(window, WM_HOTKEY, static_cast<std::uintptr_t>(id)); }) {
  GuiLoop::BindToCurrentThread();
  // Work handed to the GUI thread runs from the GLib loop; g_idle_add may be called from any thread.
  GuiLoop::SetWaker([] { g_idle_add(RunQueued, nullptr); });
}

GtkPlatform::~GtkPlatform() { GuiLoop::SetWaker(nullptr); }

std::unique_ptr<PlayerBackend> GtkPlatform::CreatePlayer() { return CreateGtkPlayer(FDesktop); }

std::string GtkPlatform::BrowserCommand() { return linux_desktop::BrowserCommand(); }

int GtkPlatform::ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show) {
  return linux_desktop::ShellExecuteFile(file, params, show);
}

void GtkPlatform::ShowMessageBox(const std::string& text, const std::string& caption) {
  FDesktop.ShowMessageBox(caption, text);
}

}  // namespace gk::gtk
