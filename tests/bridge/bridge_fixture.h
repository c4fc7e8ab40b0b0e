#pragma once
// A bridge on the simulated desktop, with helpers that speak as the movie does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/txml.h"
#include "seam/gui_loop.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"
#include "util/trace.h"

namespace gk::testing {

// An argument element as the player encodes it.
inline std::string Str(const std::string& escaped) { return "<string>" + escaped + "</string>"; }
inline std::string Num(const std::string& n) { return "<number>" + n + "</number>"; }

inline std::string Invoke(const std::string& name, const std::vector<std::string>& args = {}) {
  std::string r = "<invoke name=\"" + name + "\" returntype=\"xml\"><arguments>";
  for (const auto& a : args) r += a;
  return r + "</arguments></invoke>";
}

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiLoop::BindToCurrentThread();
    SetPlatform(std::make_unique<sim::SimPlatform>());
    flash = std::make_unique<TTransparentFlashPlayerControl>(CurrentPlatform().CreatePlayer());
    bridge = std::make_unique<TXML>(flash.get());
    flash->OnFlashCall = [this](const std::string& request) { bridge->HandleCall(request); };
    Trace::SetSink([this](const TraceEvent& e) {
      if (e.kind == TraceEvent::Kind::Error) errors.push_back(e.text);
    });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    bridge.reset();
    flash.reset();
    GuiLoop::Clear();
  }

  sim::SimPlayer& Movie() { return sim::SimPlayer::Of(*flash); }
  std::optional<std::string> Call(const std::string& request) { return Movie().Deliver(request); }

  std::unique_ptr<TTransparentFlashPlayerControl> flash;
  std::unique_ptr<TXML> bridge;
  std::vector<std::string> errors;
};

}  // namespace gk::testing
