#pragma once
// The simulated desktop: an in-memory stand-in for the window system and the Flash player,
// deterministic, for tests and the headless console.
#include "platform/platform.h"

namespace gk::sim {

class SimPlatform : public Platform {
 public:
  std::unique_ptr<PlayerBackend> CreatePlayer() override;
};

}  // namespace gk::sim
