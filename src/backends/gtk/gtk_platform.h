#pragma once
// The Linux desktop backend: GTK3 on X11, the tray (StatusNotifierItem or XEmbed), hotkeys
// through the desktop portal or X11 grabs, and Ruffle players.
#include "backends/gtk/desktop_tray_icon.h"
#include "backends/gtk/gtk_desktop.h"
#include "backends/gtk/portal_hotkeys.h"
#include "backends/gtk/x11_hotkeys.h"
#include "seam/platform.h"

namespace gk::gtk {

class GtkPlatform : public Platform {
 public:
  // Needs gtk_init first. Hands the GUI loop's queue to the GLib main loop.
  GtkPlatform();
  ~GtkPlatform() override;

  std::unique_ptr<PlayerBackend> CreatePlayer() override;
  NativeWindows& Windows() override { return FDesktop; }
  std::unique_ptr<TrayIconBackend> CreateTrayIcon() override { return CreateGtkTrayIcon(); }
  PopupMenus& Menus() override { return FDesktop; }
  GlobalHotkeys& Hotkeys() override { return FHotkeys; }
  SystemMetrics& Metrics() override { return FDesktop; }
  std::string BrowserCommand() override;
  int ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show) override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;

  GtkDesktop& Desktop() { return FDesktop; }

 private:
  GtkDesktop FDesktop;
  X11Hotkeys FGrabs;
  PortalHotkeys FHotkeys;
};

}  // namespace gk::gtk
