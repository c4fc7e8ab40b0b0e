// Our downloader for the download benchmark: one bridge on the simulated desktop asks for a URL
// with HTTPDownload, exactly as a movie does, and the GUI loop runs until the download has
// put its file in place. Prints the seconds it took and the size of the file.
//   download_bench URL FOLDER FILE BLOCKS
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>

#include "bridge/txml.h"
#include "host/host.h"
#include "commands/command_table.h"
#include "seam/gui_loop.h"
#include "util/paths.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"

int main(int argc, char** argv) {
  using namespace gk;
  if (argc != 5) {
    std::cerr << "usage: download_bench URL FOLDER FILE BLOCKS\n";
    return 2;
  }
  auto host = HostBuilder()
                  .WithPlatform(std::make_unique<sim::SimPlatform>())
                  .WithCommands(CommandTable())
                  .WithFolder(argv[2])
                  .Build();
  auto flash = std::make_unique<TTransparentFlashPlayerControl>(CurrentPlatform().CreatePlayer());
  auto bridge = std::make_unique<TXML>(flash.get(), host->BridgeServices());
  flash->OnFlashCall = [&](const std::string& request) { return bridge->HandleCall(request); };
  auto began = std::chrono::steady_clock::now();
  sim::SimPlayer::Of(*flash).Register("onProgress", [](const std::string&) { return std::string("<undefined/>"); });
  sim::SimPlayer::Of(*flash).Deliver(std::string("<invoke name=\"HTTPDownload\" returntype=\"xml\"><arguments>") +
                                     "<string>" + argv[1] + "</string><string>" + argv[3] + "</string>" +
                                     "<string>onProgress</string><string>" + argv[4] +
                                     "</string></arguments></invoke>");
  // The GUI loop, as a desktop runs it: asleep until a call is handed over, which runs at once.
  GuiLoop::RunUntil([&] { return bridge->FDownManagers.empty(); });
  auto ended = std::chrono::steady_clock::now();
  double seconds = std::chrono::duration<double>(ended - began).count();

  std::error_code ec;
  auto size = std::filesystem::file_size(std::filesystem::path(argv[2]) / argv[3], ec);
  std::cout << seconds << " " << (ec ? 0 : size) << "\n";
  bridge.reset();
  return ec ? 1 : 0;
}
