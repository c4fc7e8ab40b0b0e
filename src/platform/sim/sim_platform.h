#pragma once
// The simulated desktop: an in-memory stand-in for the window system and the Flash player,
// deterministic, for tests and the headless console.
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

namespace gk::sim {

class SimPlatform : public Platform {
 public:
  std::unique_ptr<PlayerBackend> CreatePlayer() override;

  NativeWindows& Windows() override { return FDesktop; }
  std::unique_ptr<TrayIconBackend> CreateTrayIcon() override { return FDesktop.CreateTrayIcon(); }
  PopupMenus& Menus() override { return FDesktop; }
  GlobalHotkeys& Hotkeys() override { return FDesktop; }
  MessageBoxes& MessageBox() override { return FDesktop; }
  SystemMetrics& Metrics() override { return FDesktop; }

  SimDesktop& Desktop() { return FDesktop; }

 private:
  SimDesktop FDesktop;
};

}  // namespace gk::sim
