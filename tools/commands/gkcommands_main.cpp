// gkcommands: writes what is made from the commands' descriptions (src/commands/command_list.h):
// at build time, the bridge movie's source with its GK methods; on request, the method tables
// of the skin authors' reference.

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "gk_methods.h"
#include "method_tables.h"

namespace {

constexpr const char* kHelp = R"(usage:
  gkcommands bridge SOURCE.as -o OUT.as   the bridge movie's source SOURCE with the GK method of every
                                          command in place of its line "// @COMMAND_METHODS@"
  gkcommands docs FILE.md                 writes the method tables of the skin authors' reference
                                          (docs/skin-authors.md) anew, in place
  gkcommands --help
)";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

int Usage(const std::string& message) {
  std::cerr << "gkcommands: " << message << "\n(run gkcommands --help for usage)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "--help") {
      std::cout << kHelp;
    } else if (command == "bridge") {
      if (argc != 5 || std::string(argv[3]) != "-o") return Usage("bridge takes SOURCE.as -o OUT.as");
      WriteFile(argv[4], gk::WithGkMethods(ReadFile(argv[2])));
    } else if (command == "docs") {
      if (argc != 3) return Usage("docs takes FILE.md");
      WriteFile(argv[2], gk::WithMethodTables(ReadFile(argv[2])));
    } else {
      return Usage(command.empty() ? "no command given" : "unknown command '" + command + "'");
    }
  } catch (const std::exception& e) {
    std::cerr << "gkcommands: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
