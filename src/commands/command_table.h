#pragma once
// The commands a movie can call, in their fixed order.
#include <span>

#include "bridge/command.h"

namespace gk {

std::span<const Command> CommandTable();

}  // namespace gk
