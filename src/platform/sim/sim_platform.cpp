/*
 * Gives each caller a new simulated player of its own.
 */
#include "platform/sim/sim_platform.h"

#include "platform/sim/sim_player.h"

namespace gk::sim {

std::unique_ptr<PlayerBackend> SimPlatform::CreatePlayer() { return std::make_unique<SimPlayer>(); }

}  // namespace gk::sim
