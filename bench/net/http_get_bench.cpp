// Our HTTPGet for the memory benchmark: one bridge on the simulated desktop asks for a URL with
// HTTPGet, exactly as a movie does, and prints the length of the reply it got. Its peak memory,
// measured from outside, shows how many copies of the page the host keeps at once.
//   http_get_bench URL [LIMIT]   (LIMIT: the longest body answered, in bytes)
#include <cstdlib>
#include <iostream>
#include <memory>

#include "bridge/txml.h"
#include "host/host.h"
#include "commands/command_table.h"
#include "host/net_settings.h"
#include "seam/gui_loop.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"

int main(int argc, char** argv) {
  using namespace gk;
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: http_get_bench URL [LIMIT]\n";
    return 2;
  }
  auto host = HostBuilder().WithPlatform(std::make_unique<sim::SimPlatform>()).WithCommands(CommandTable()).Build();
  if (argc == 3) host->NetSettings().getBodyLimit = std::strtoull(argv[2], nullptr, 10);
  host->NetSettings().get.total = {};  // large pages on a loaded machine
  auto flash = std::make_unique<TTransparentFlashPlayerControl>(CurrentPlatform().CreatePlayer());
  auto bridge = std::make_unique<TXML>(flash.get(), host->BridgeServices());
  flash->OnFlashCall = [&](const std::string& request) { return bridge->HandleCall(request); };
  std::optional<std::string> reply = sim::SimPlayer::Of(*flash).Deliver(
      std::string("<invoke name=\"HTTPGet\" returntype=\"xml\"><arguments><string>") + argv[1] +
      "</string></arguments></invoke>");
  std::cout << (reply ? reply->size() : 0) << "\n";
  return 0;
}
