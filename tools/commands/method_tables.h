#pragma once
// The method tables of the skin authors' reference (docs/skin-authors.md), written from the
// commands' descriptions (commands/command_list.h): under the heading of each command group, a
// table with a row per command of the group, in the order of the host's table.
#include <string>
#include <string_view>

#include "commands/command_description.h"

namespace gk {

// "| `Method(Param: Type, ...)` | `Request` | reply | what it does |".
std::string MethodTableRow(const CommandDescription& command);

// The table of a group, its header rows included, each line ending in a newline.
std::string MethodTable(CommandGroup group);

// `markdown` with the first table after each group's heading ("### " and its title) replaced by
// the group's table. Throws std::runtime_error when a group's heading or table is missing.
std::string WithMethodTables(std::string_view markdown);

}  // namespace gk
