#pragma once
// A command a movie can call: its name, how many arguments it reads, and its handler, with what a
// handler is handed. The table of commands belongs to the commands (commands/command_table.h); a
// bridge is given one and looks names up in it without regard to case.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/external_interface.h"

namespace gk {

class Host;
class Platform;
class TXML;

// A reply: one encoded value (see EncodeString, EncodeNumber ... in protocol/external_interface.h).
using Reply = std::string;

// What a handler may use, handed to it with each request, so that no handler looks the host up:
// the running host (its windows, the values the movies share, the network settings), the
// platform it runs on, and the bridge of the calling movie with its player control and window.
// The bridge builds it from what its maker handed it (BridgeServices) and itself.
struct CommandContext {
  Host& host;
  Platform& platform;
  TXML& bridge;
};

// What every command handler is (commands/handlers.h declares them all as this): runs a command
// for the calling movie; gives back the reply, or nothing for none.
using CommandFunction = std::optional<Reply>(CommandContext& context, const Arguments& args);
using Handler = CommandFunction*;

struct Command {
  std::string_view name;
  // How many arguments the handler reads. A request with another count does nothing and gets no
  // reply; a command that reads none ignores whatever is sent.
  int arity;
  Handler handler;
};

// What whoever makes a bridge hands it: the host it serves and that host's platform, which the
// bridge passes on to each handler, and the table of commands it serves (which outlives it).
struct BridgeServices {
  Host& host;
  Platform& platform;
  std::span<const Command> commands;
};

// Whether a request with `count` arguments runs the command.
constexpr bool TakesArgumentCount(const Command& command, int count) {
  return command.arity == 0 || command.arity == count;
}

// An open-addressing index over a command table, built once. Every request looks its name up
// here, so it avoids allocating; the table's names differ without regard to case, so it finds
// the same row a walk in table order would.
class CommandIndex {
 public:
  explicit CommandIndex(std::span<const Command> commands);
  // The command whose name equals `name` without regard to case, or nullptr.
  const Command* Find(std::string_view name) const;

 private:
  std::vector<const Command*> FSlots;  // a power of two in size, at least twice the rows
};

}  // namespace gk
