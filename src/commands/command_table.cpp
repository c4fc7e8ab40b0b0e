// The command table: a row per command of commands/command_list.h, in its order, naming the
// command, how many arguments its handler reads (one per parameter of its GK method) and the
// handler.
#include "commands/command_table.h"

#include <iterator>

#include "commands/command_description.h"
#include "commands/handlers.h"

namespace gk {
namespace {

constexpr Command kCommands[] = {
#define GK_COMMAND(request, group, reply, flags, signature, doc) \
  {#request, MethodSignature(signature).Arity(), Do##request},
#include "commands/command_list.h"
#undef GK_COMMAND
};
static_assert(std::size(kCommands) == std::size(kCommandDescriptions));

}  // namespace

std::span<const Command> CommandTable() { return kCommands; }

}  // namespace gk
