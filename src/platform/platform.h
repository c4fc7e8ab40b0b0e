#pragma once
// The backend chosen once at start-up: the simulated desktop, the Linux desktop, later Win32.
// Bridge, commands and host reach platform services only through this seam.
#include <memory>

#include "platform/player_control.h"

namespace gk {
class NativeWindows;
class TrayIconBackend;
class PopupMenus;
class GlobalHotkeys;
class MessageBoxes;
class SystemMetrics;
}  // namespace gk

namespace gk {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::unique_ptr<PlayerBackend> CreatePlayer() = 0;

  // ---- Desktop: windows, tray icon and menus, hotkeys, message boxes, display ----
  // A backend without a desktop of its own leaves these as they are; they fail when used.
  virtual NativeWindows& Windows();
  virtual std::unique_ptr<TrayIconBackend> CreateTrayIcon();
  virtual PopupMenus& Menus();
  virtual GlobalHotkeys& Hotkeys();
  virtual MessageBoxes& MessageBox();
  virtual SystemMetrics& Metrics();
};

// The backend in use; set once at start-up (and by each test).
Platform& CurrentPlatform();
void SetPlatform(std::unique_ptr<Platform> platform);

}  // namespace gk
