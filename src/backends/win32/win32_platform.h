#pragma once
// The Windows desktop backend: Win32 windows, the notification area, hotkeys, the shell, INI files
// through the system's profile functions, and the Flash Player ActiveX control.
#include <memory>

#include "backends/win32/desktop/win32_desktop.h"
#include "backends/win32/player/flash_player.h"
#include "backends/win32/system/win32_profile_store.h"
#include "seam/platform.h"

namespace gk::win32 {

class Win32Platform : public Platform {
 public:
  // Needs OLE on this thread (OleInitialize) first. Players come from source; without one (and
  // until a pack hands over its library), from the control installed on the system.
  explicit Win32Platform(std::shared_ptr<FlashPlayerSource> source = nullptr);
  ~Win32Platform() override;

  std::unique_ptr<PlayerBackend> CreatePlayer() override;
  NativeWindows& Windows() override { return FDesktop; }
  std::unique_ptr<TrayIconBackend> CreateTrayIcon() override { return FDesktop.CreateTrayIcon(); }
  PopupMenus& Menus() override { return FDesktop; }
  GlobalHotkeys& Hotkeys() override { return FDesktop; }
  SystemMetrics& Metrics() override { return FDesktop; }
  ProfileStore& Profiles() override { return FProfiles; }
  std::string BrowserCommand() override { return FDesktop.BrowserCommand(); }
  int ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show) override {
    return FDesktop.ShellExecuteFile(file, params, show);
  }
  void ShowMessageBox(const std::string& text, const std::string& caption) override {
    FDesktop.ShowMessageBox(text, caption);
  }
  // Every player made afterwards runs on this library image, loaded from memory.
  void LoadPlayerLibraryFromStream(std::span<const std::uint8_t> library) override;

  Win32Desktop& Desktop() { return FDesktop; }
  // Where the players' library comes from, as far as the platform knows now (a pack hands its
  // library over while the host is built).
  PlayerOrigin PlayerLibraryOrigin() const { return OriginOf(FSource.get()); }

 private:
  Win32Desktop FDesktop;
  Win32ProfileStore FProfiles;
  std::shared_ptr<FlashPlayerSource> FSource;
};

}  // namespace gk::win32
