#include "seam/platform.h"

#include <stdexcept>

#include "seam/global_hotkeys.h"
#include "seam/system_metrics.h"
#include "seam/tray_icon_backend.h"
#include "seam/window_system.h"

#include "storage/profile_store.h"
#include "util/host_context.h"

namespace gk {
namespace {
[[noreturn]] void NoDesktop(const char* what) { throw std::logic_error(std::string("this backend offers no ") + what); }
}  // namespace

NativeWindows& Platform::Windows() { NoDesktop("windows"); }
std::unique_ptr<TrayIconBackend> Platform::CreateTrayIcon() { NoDesktop("tray icon"); }
PopupMenus& Platform::Menus() { NoDesktop("popup menus"); }
GlobalHotkeys& Platform::Hotkeys() { NoDesktop("global hotkeys"); }
SystemMetrics& Platform::Metrics() { NoDesktop("system metrics"); }

Platform& CurrentPlatform() { return HostContext::Current().Platform(); }

ProfileStore& Platform::Profiles() { return PortableProfileStore(); }

// A backend that offers no shell (a headless tool) refuses, and the request ends with the error.
std::string Platform::BrowserCommand() { throw std::logic_error("this desktop has no shell"); }
int Platform::ShellExecuteFile(const std::string&, const std::string&, ShellShow) {
  throw std::logic_error("this desktop has no shell");
}
void Platform::ShowMessageBox(const std::string&, const std::string&) {
  throw std::logic_error("this desktop shows no message boxes");
}

// Player backends that bring their own player (Ruffle on Linux) have no use for a library.
void Platform::LoadPlayerLibraryFromStream(std::span<const std::uint8_t>) {}

}  // namespace gk
