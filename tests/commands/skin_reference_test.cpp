// The skin authors' reference (docs/skin-authors.md) against the command table: its method
// tables name every command exactly once, each method with as many arguments as the command reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "commands/command_table.h"

namespace gk {
namespace {

// Rows of the form "| `Method(Arg: Type, ...)` | `Command` | ...": the command and the method's
// argument count.
std::multimap<std::string, int> DocumentedCommands(const std::string& path) {
  std::ifstream doc(path);
  if (!doc) throw std::runtime_error("cannot read " + path);
  static const std::regex row(R"(^\| `\w+\(([^)]*)\)` \| `(\w+)` \|)");
  std::multimap<std::string, int> commands;
  std::smatch m;
  for (std::string line; std::getline(doc, line);) {
    if (!std::regex_search(line, m, row)) continue;
    const std::string args = m[1];
    int count = args.empty() ? 0 : 1 + static_cast<int>(std::count(args.begin(), args.end(), ','));
    commands.emplace(m[2], count);
  }
  return commands;
}

TEST(SkinReference, ListsEveryCommandOnceWithItsArity) {
  std::multimap<std::string, int> expected;
  for (const Command& c : CommandTable()) expected.emplace(c.name, c.arity);
  EXPECT_EQ(DocumentedCommands(GK_SOURCE_DIR "/docs/skin-authors.md"), expected);
}

}  // namespace
}  // namespace gk
