#include "bridge/txml.h"

#include <algorithm>
#include <stdexcept>

#include "protocol/external_interface.h"
#include "seam/gui_loop.h"

namespace gk {

TXML::TXML(TTransparentFlashPlayerControl* flash, const BridgeServices& services)
    : FFlash(flash), FHost(services.host), FPlatform(services.platform), FCommands(services.commands) {}

TXML::~TXML() {
  FLifetime.End();  // a download that ends from now on finds the bridge gone
  for (const auto& manager : FDownManagers) manager->Terminate();
  // A manager may be waiting for the GUI thread to take its report: keep the loop running.
  GuiLoop::RunUntil([this] {
    return std::all_of(FDownManagers.begin(), FDownManagers.end(), [](const auto& m) { return m->Ended(); });
  });
  FDownManagers.clear();
}

void TXML::StartDownload(std::unique_ptr<TThread> download) {
  TThread& started = *FDownManagers.emplace_back(std::move(download));
  started.Start([this, token = FLifetime.Token(), &started] {
    GuiLoop::Post([this, token, &started] {
      if (token.Alive()) DownloadEnded(&started);
    });
  });
}

void TXML::DownloadEnded(const TThread* download) {
  auto it = std::find_if(FDownManagers.begin(), FDownManagers.end(),
                         [download](const auto& m) { return m.get() == download; });
  if (it == FDownManagers.end()) return;
  std::unique_ptr<TThread> ended = std::move(*it);
  FDownManagers.erase(it);
  ended.reset();  // its thread has ended or is about to: the join waits at most a moment
}

std::optional<std::string> TXML::HandleCall(const std::string& request) { return ProcessRequest(request); }

std::optional<std::string> TXML::ProcessRequest(const std::string& text) {
  // The request lives here, so a nested request (a handler calling the movie, which calls back
  // in) parses its own and leaves this one's arguments as they are.
  const std::optional<Request> request = ParseRequest(text);
  if (!request) return std::nullopt;
  const Command* command = FCommands.Find(request->name);
  if (!command || !TakesArgumentCount(*command, request->arguments.Count())) return std::nullopt;
  CommandContext context{FHost, FPlatform, *this};
  return command->handler(context, request->arguments);
}

// ---- Callbacks ----

void TXML::SendCallback(std::string_view function, std::string_view arguments) {
  FFlash->CallFunction(EncodeInvoke(function, arguments));
}

}  // namespace gk
