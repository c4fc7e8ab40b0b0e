#include "backends/sim/sim_platform.h"

#include "backends/sim/sim_player.h"

namespace gk::sim {

std::unique_ptr<PlayerBackend> SimPlatform::CreatePlayer() { return std::make_unique<SimPlayer>(&onPlayerOperation); }

int SimPlatform::ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show) {
  shellCalls.push_back({file, params, show});
  return shellResult;
}

void SimPlatform::ShowMessageBox(const std::string& text, const std::string& caption) {
  messages.push_back({text, caption});
  if (whileMessageShown) whileMessageShown();
}

void SimPlatform::LoadPlayerLibraryFromStream(std::span<const std::uint8_t> library) {
  playerLibraries.emplace_back(library.begin(), library.end());
}

}  // namespace gk::sim
