#pragma once
// The commands a movie can call, in their fixed order. Names match without regard to case.
#include <span>
#include <string_view>

namespace gk {

class TXML;

struct Command {
  std::string_view name;
  void (TXML::*handler)();
};

std::span<const Command> Commands();

// The command whose name equals `name` without regard to case, or nullptr.
const Command* FindCommand(std::string_view name);

}  // namespace gk
