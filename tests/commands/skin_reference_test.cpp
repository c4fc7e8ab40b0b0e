// The skin authors' reference (docs/skin-authors.md) against the command table and the commands'
// descriptions: its method tables name every command exactly once, each method with as many
// arguments as the command reads, and are the tables written from the descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "commands/command_table.h"
#include "method_tables.h"

namespace gk {
namespace {

std::string ReadReference() {
  const std::string path = GK_SOURCE_DIR "/docs/skin-authors.md";
  std::ifstream doc(path, std::ios::binary);
  if (!doc) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(doc), std::istreambuf_iterator<char>()};
}

// Rows of the form "| `Method(Arg: Type, ...)` | `Command` | ...": the command and the method's
// argument count.
std::multimap<std::string, int> DocumentedCommands(const std::string& text) {
  std::istringstream doc(text);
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
  EXPECT_EQ(DocumentedCommands(ReadReference()), expected);
}

// On a difference, the first line that differs, as the page has it and as the descriptions write it.
TEST(SkinReference, MethodTablesAreWrittenFromTheCommandDescriptions) {
  const std::string reference = ReadReference();
  const std::string written = WithMethodTables(reference);
  if (written == reference) return;
  std::istringstream page(reference), tables(written);
  std::string was, now;
  int line = 1;
  while (std::getline(page, was) && std::getline(tables, now) && was == now) ++line;
  ADD_FAILURE() << "docs/skin-authors.md:" << line << " is not what the commands' descriptions "
                << "(src/commands/command_list.h) write; `build/gkcommands docs docs/skin-authors.md` writes the "
                << "method tables anew.\n  the page:         " << was << "\n  the descriptions: " << now;
}

}  // namespace
}  // namespace gk
