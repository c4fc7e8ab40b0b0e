#pragma once
// The command handlers, Do<Request> for each command of commands/command_list.h, each defined in
// the file of its area (window_geometry.cpp, menus.cpp ...). Each runs for the bridge of the
// calling movie with the request's arguments, whose count the bridge has checked against the
// table's row, and gives back its reply or nothing (CommandFunction, bridge/command.h).
#include "bridge/command.h"

namespace gk {

#define GK_COMMAND(request, group, reply, flags, signature, doc) CommandFunction Do##request;
#include "commands/command_list.h"
#undef GK_COMMAND

}  // namespace gk
