// Our downloader for the download benchmark: one bridge on the simulated desktop asks for a URL
// with HTTPDownload, exactly as a movie does, and the GUI loop runs until the download has
// written its file. Prints the seconds it took, the seconds until every block was in (the rest
// is writing the file), and the size of the file.
//   download_bench URL FOLDER FILE BLOCKS
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <pugixml.hpp>
#include <thread>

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
  auto bridge = std::make_unique<TXML>(flash.get(), host->Commands());
  flash->OnFlashCall = [&](const std::string& request) { return bridge->HandleCall(request); };
  // The report whose count reaches the total marks the moment every block is in: the manager's
  // wait ends as soon as the last block completes. What follows is writing the file.
  auto began = std::chrono::steady_clock::now();
  auto allIn = began;
  sim::SimPlayer::Of(*flash).Register("onProgress", [&](const std::string& request) {
    pugi::xml_document doc;
    doc.load_string(request.c_str());
    pugi::xml_node total = doc.child("invoke").child("arguments").child("number");
    if (std::string(total.child_value()) == total.next_sibling().child_value())
      allIn = std::chrono::steady_clock::now();
    return std::string("<undefined/>");
  });
  sim::SimPlayer::Of(*flash).Deliver(std::string("<invoke name=\"HTTPDownload\" returntype=\"xml\"><arguments>") +
                                     "<string>" + argv[1] + "</string><string>" + argv[3] + "</string>" +
                                     "<string>onProgress</string><string>" + argv[4] +
                                     "</string></arguments></invoke>");
  // The GUI loop, as a desktop runs it: handed-over calls run as soon as they arrive.
  while (!bridge->FDownManagers.empty()) {
    GuiLoop::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  auto ended = std::chrono::steady_clock::now();
  double seconds = std::chrono::duration<double>(ended - began).count();
  // A download fast enough to be complete before its first poll has no such report.
  double fetching = std::chrono::duration<double>((allIn > began ? allIn : ended) - began).count();

  std::error_code ec;
  auto size = std::filesystem::file_size(std::filesystem::path(argv[2]) / argv[3], ec);
  std::cout << seconds << " " << fetching << " " << (ec ? 0 : size) << "\n";
  bridge.reset();
  return ec ? 1 : 0;
}
