#pragma once
// The backend chosen once at start-up: the simulated desktop, the Linux desktop, later Win32.
// Bridge, commands and host reach platform services only through this seam.
#include <memory>

#include "platform/player_control.h"

namespace gk {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::unique_ptr<PlayerBackend> CreatePlayer() = 0;
};

// The backend in use; set once at start-up (and by each test).
Platform& CurrentPlatform();
void SetPlatform(std::unique_ptr<Platform> platform);

}  // namespace gk
