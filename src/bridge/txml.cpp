#include "bridge/txml.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "protocol/external_interface.h"
#include "seam/gui_loop.h"

namespace gk {

TXML::TXML(TTransparentFlashPlayerControl* flash, std::span<const Command> commands)
    : FFlash(flash), FCommands(commands) {}

TXML::~TXML() {
  for (TThread* manager : FDownManagers) manager->Terminate();
  // The managers leave the list through calls they hand to the GUI thread, so keep it running.
  while (!FDownManagers.empty()) {
    GuiLoop::ProcessMessages();
    if (!FDownManagers.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Leaving the list is a manager's last step on its own thread; wait until that thread is over.
  if (FEndedDownload.joinable()) FEndedDownload.join();
}

std::optional<std::string> TXML::HandleCall(const std::string& request) { return ProcessRequest(request); }

std::optional<std::string> TXML::ProcessRequest(const std::string& text) {
  // The request lives here, so a nested request (a handler calling the movie, which calls back
  // in) parses its own and leaves this one's arguments as they are.
  const std::optional<Request> request = ParseRequest(text);
  if (!request) return std::nullopt;
  const Command* command = FCommands.Find(request->name);
  if (!command || !TakesArgumentCount(*command, request->arguments.Count())) return std::nullopt;
  return command->handler(*this, request->arguments);
}

// ---- Callbacks ----

void TXML::SendCallback(std::string_view function, std::string_view arguments) {
  FFlash->CallFunction(EncodeInvoke(function, arguments));
}

}  // namespace gk
