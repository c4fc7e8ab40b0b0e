#pragma once
// The simulated desktop: an in-memory stand-in for the window system and the Flash player,
// deterministic, for tests and the headless console.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "seam/platform.h"
#include "backends/sim/sim_desktop.h"
#include "backends/sim/sim_player.h"

namespace gk::sim {

class SimPlatform : public Platform {
 public:
  std::unique_ptr<PlayerBackend> CreatePlayer() override;

  NativeWindows& Windows() override { return FDesktop; }
  std::unique_ptr<TrayIconBackend> CreateTrayIcon() override { return FDesktop.CreateTrayIcon(); }
  PopupMenus& Menus() override { return FDesktop; }
  GlobalHotkeys& Hotkeys() override { return FDesktop; }
  SystemMetrics& Metrics() override { return FDesktop; }

  SimDesktop& Desktop() { return FDesktop; }

  // ---- Shell: records what would be opened and shown; a test scripts the answers ----
  struct ShellCall {
    std::string file;
    std::string params;
    ShellShow show;
  };
  struct ShownMessage {
    std::string text;
    std::string caption;
  };
  std::string browserCommand;                // what BrowserCommand() gives
  int shellResult = shell_result::kSuccess;  // what ShellExecuteFile() gives
  std::vector<ShellCall> shellCalls;         // every ShellExecuteFile, in order
  std::vector<ShownMessage> messages;        // every message box, in order
  std::function<void()> whileMessageShown;   // runs while a box is open (its nested loop)

  std::string BrowserCommand() override { return browserCommand; }
  int ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show) override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;

  // ---- Players: each one made here tells this of its play operations ----
  SimPlayer::OperationObserver onPlayerOperation;

  // ---- Player library handed over from the executable pack ----
  std::vector<std::vector<std::uint8_t>> playerLibraries;  // each library handed over, in order
  void LoadPlayerLibraryFromStream(std::span<const std::uint8_t> library) override;

 private:
  SimDesktop FDesktop;
};

}  // namespace gk::sim
