#pragma once
// The backend chosen once at start-up: the simulated desktop, the Linux desktop or the Windows
// desktop.
// Bridge, commands and host reach platform services only through this seam.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "seam/player_backend.h"
#include "seam/shell.h"

namespace gk {
class NativeWindows;
class TrayIconBackend;
class PopupMenus;
class GlobalHotkeys;
class SystemMetrics;
}  // namespace gk

namespace gk {

class ProfileStore;

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::unique_ptr<PlayerBackend> CreatePlayer() = 0;

  // ---- Desktop: windows, tray icon and menus, hotkeys, display ----
  // A backend without a desktop of its own leaves these as they are; they fail when used.
  virtual NativeWindows& Windows();
  virtual std::unique_ptr<TrayIconBackend> CreateTrayIcon();
  virtual PopupMenus& Menus();
  virtual GlobalHotkeys& Hotkeys();
  virtual SystemMetrics& Metrics();

  // ---- INI storage ----
  // The private-profile storage INI files go through; the portable engine unless a backend
  // brings the system's own.
  virtual ProfileStore& Profiles();

  // ---- Shell ----
  // (Named apart from the Windows API's ShellExecute and MessageBox, which windows.h turns
  // into macros in a Win32 backend.)
  // The command line the desktop opens web addresses with; empty when none is known.
  virtual std::string BrowserCommand();
  // Opens file with its default action, with params ("" for none) as its parameter text.
  // Gives the shell's result: above 32 on success, else an error code (0: out of memory).
  virtual int ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show);
  // The application's simple message box: text, one OK button, caption; returns when closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption);

  // ---- Player library carried in the executable pack ----
  // Makes every player control created afterwards run on the given player library (the whole
  // inflated library image). The bytes may be released when the call returns.
  virtual void LoadPlayerLibraryFromStream(std::span<const std::uint8_t> library);
};

// The running host's backend (the host is built with it); throws when no host runs. For code
// reached with no host in hand (util/host_context.h says which); command handlers are handed it.
Platform& CurrentPlatform();

}  // namespace gk
