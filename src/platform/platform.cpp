/*
 * Holds the one backend in use and gives each desktop service a default that throws
 * std::logic_error. SetPlatform has to run first: CurrentPlatform throws while nothing is held.
 */
#include "platform/platform.h"

#include <stdexcept>

#include "platform/global_hotkeys.h"
#include "platform/message_boxes.h"
#include "platform/system_metrics.h"
#include "platform/tray_icon_backend.h"
#include "platform/window_system.h"

namespace gk {
namespace {
std::unique_ptr<Platform>& Current() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static std::unique_ptr<Platform> platform;
  return platform;
}
[[noreturn]] void NoDesktop(const char* what) {
  throw std::logic_error(std::string("this backend offers no ") + what);
}
}  // namespace

NativeWindows& Platform::Windows() { NoDesktop("windows"); }
std::unique_ptr<TrayIconBackend> Platform::CreateTrayIcon() { NoDesktop("tray icon"); }
PopupMenus& Platform::Menus() { NoDesktop("popup menus"); }
GlobalHotkeys& Platform::Hotkeys() { NoDesktop("global hotkeys"); }
MessageBoxes& Platform::MessageBox() { NoDesktop("message boxes"); }
SystemMetrics& Platform::Metrics() { NoDesktop("system metrics"); }

Platform& CurrentPlatform() {
  if (!Current()) throw std::logic_error("no platform backend was chosen");
  return *Current();
}

// This destroys the backend held before, so references from earlier CurrentPlatform() calls end
// here.
void SetPlatform(std::unique_ptr<Platform> platform) { Current() = std::move(platform); }

}  // namespace gk
