#pragma once
// A bridge in a host on the simulated desktop, with helpers that speak as the movie does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"
#include "bridge/txml.h"
#include "commands/command_table.h"
#include "host/host.h"
#include "protocol/external_interface.h"
#include "seam/gui_loop.h"
#include "seam/platform.h"
#include "support/requests.h"
#include "util/trace.h"

namespace gk::test {

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(Builder()); }
  void TearDown() override { Close(); }

  // The fixture's host: the simulated desktop, the commands, and the errors of the trace
  // collected in errors. A fixture may add to it.
  virtual HostBuilder Builder() {
    HostBuilder builder;
    builder.WithPlatform(std::make_unique<sim::SimPlatform>())
        .WithCommands(CommandTable())
        .WithTrace([this](const TraceEvent& e) {
          if (e.kind == TraceEvent::Kind::Error) errors.push_back(e.text);
        });
    return builder;
  }
  // Builds the host, then the player control and its bridge.
  void Open(HostBuilder&& builder) {
    host = builder.Build();
    flash = std::make_unique<TTransparentFlashPlayerControl>(CurrentPlatform().CreatePlayer());
    bridge = std::make_unique<TXML>(flash.get(), host->BridgeServices());
    flash->OnFlashCall = [this](const std::string& request) { return bridge->HandleCall(request); };
  }
  // The bridge, its control, then the host.
  void Close() {
    bridge.reset();
    flash.reset();
    host.reset();
  }

  sim::SimPlayer& Movie() { return sim::SimPlayer::Of(*flash); }
  std::optional<std::string> Call(const std::string& request) { return Movie().Deliver(request); }

  std::unique_ptr<Host> host;
  std::unique_ptr<TTransparentFlashPlayerControl> flash;
  std::unique_ptr<TXML> bridge;
  std::vector<std::string> errors;
};

}  // namespace gk::test
