#pragma once
// A command a movie can call: its name, how many arguments it reads, and its handler. The table of
// commands belongs to the commands (commands/command_table.h); a bridge is given one and looks
// names up in it without regard to case.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/external_interface.h"

namespace gk {

class TXML;

// A reply: one encoded value (see EncodeString, EncodeNumber ... in protocol/external_interface.h).
using Reply = std::string;

// What every command handler is (commands/handlers.h declares them all as this): runs a command
// for the bridge of the calling movie; gives back the reply, or nothing for none.
using CommandFunction = std::optional<Reply>(TXML& bridge, const Arguments& args);
using Handler = CommandFunction*;

struct Command {
  std::string_view name;
  // How many arguments the handler reads. A request with another count does nothing and gets no
  // reply; a command that reads none ignores whatever is sent.
  int arity;
  Handler handler;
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
