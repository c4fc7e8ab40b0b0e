// gkswf: compiles the ActionScript 2 subset into SWF movies, lists what a movie holds, and
// turns a file into C++ source for embedding.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "swf/errors.h"
#include "swf/compiler.h"
#include "swf/disassembler.h"
#include "swf/embed.h"
#include "swf/swf_reader.h"

namespace {

constexpr const char* kHelp = R"(usage:
  gkswf compile IN.as -o OUT.swf       compile a source file into a one-frame movie
  gkswf dump MOVIE.swf                 print header, tags and the disassembled scripts of frames,
                                       sprites, init actions, buttons and clip events of a plain
                                       (FWS), zlib (CWS) or LZMA (ZWS) movie
  gkswf embed FILE -o OUT.cpp --symbol NAME
                                       write C++ source defining `const std::uint8_t NAME[]`
                                       and `const std::size_t NAMESize` (NAME may be qualified)
  gkswf --help

Source files are ActionScript 2 (what the compiler takes is listed in tools/README.md). The top-level
statements become the frame script (one DoAction in frame 1). Comment lines starting with
//# describe the movie; sizes are in pixels:

  //#swf version=8 width=550 height=400 fps=12 background=#FFFFFF compress=false attributes=0
  //#rect X Y WIDTH HEIGHT #RRGGBB          a filled rectangle
  //#circle CENTREX CENTREY RADIUS #RRGGBB  a filled circle

Defaults are those shown. compress=true writes a zlib-compressed (CWS) movie. attributes=
sets the FileAttributes flags, or "none" to leave the tag out; version 8 and later movies
get the tag with no flags by default.

Errors are reported as FILE:LINE: error: MESSAGE, every error of the file (up to 20) in one
run, with exit status 1; a call of an unknown function whose name looks like a global
function mistyped is reported as FILE:LINE: warning: MESSAGE.
)";

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

int Usage(const std::string& message) {
  std::cerr << "gkswf: " << message << "\n(run gkswf --help for usage)\n";
  return 2;
}

// Positional arguments and the values of -o and --symbol.
struct Args {
  std::vector<std::string> positional;
  std::string output;
  std::string symbol;
};

bool ParseArgs(int argc, char** argv, Args& args, std::string& error) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" || a == "--symbol") {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      (a == "-o" ? args.output : args.symbol) = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      args.positional.push_back(a);
    }
  }
  return true;
}

int Compile(const Args& args) {
  if (args.positional.size() != 1 || args.output.empty()) return Usage("compile needs IN.as and -o OUT.swf");
  const std::string& in = args.positional[0];
  std::string source;
  if (!ReadFile(in, source)) {
    std::cerr << in << ": error: cannot read file\n";
    return 1;
  }
  std::vector<gk::swf::Diagnostic> warnings;
  auto movie = gk::swf::CompileMovie(source, in, warnings);
  for (const auto& w : warnings) std::cerr << w.Text() << "\n";
  if (!WriteFile(args.output, movie.data(), movie.size())) {
    std::cerr << args.output << ": error: cannot write file\n";
    return 1;
  }
  return 0;
}

int Dump(const Args& args) {
  if (args.positional.size() != 1) return Usage("dump needs one movie file");
  std::string data;
  if (!ReadFile(args.positional[0], data)) {
    std::cerr << args.positional[0] << ": error: cannot read file\n";
    return 1;
  }
  try {
    std::ostringstream notes;
    std::string note;
    gk::swf::DumpSwf({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, std::cout, &notes);
    for (std::istringstream lines(notes.str()); std::getline(lines, note);)
      std::cerr << "gkswf: warning: " << note << "\n";
  } catch (const gk::swf::FormatError& e) {
    std::cout.flush();
    std::cerr << "gkswf: bad movie";
    if (e.offset() != gk::swf::FormatError::kNoOffset) std::cerr << " at offset " << gk::swf::HexOffset(e.offset());
    std::cerr << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

int Embed(const Args& args) {
  if (args.positional.size() != 1 || args.output.empty() || args.symbol.empty())
    return Usage("embed needs FILE, -o OUT.cpp and --symbol NAME");
  std::string data;
  if (!ReadFile(args.positional[0], data)) {
    std::cerr << args.positional[0] << ": error: cannot read file\n";
    return 1;
  }
  std::string origin = args.positional[0].substr(args.positional[0].find_last_of('/') + 1);
  std::string cpp =
      gk::swf::EmbedAsCpp({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, args.symbol, origin);
  if (!WriteFile(args.output, cpp.data(), cpp.size())) {
    std::cerr << args.output << ": error: cannot write file\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command given");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return 0;
  }
  Args args;
  std::string error;
  if (!ParseArgs(argc, argv, args, error)) return Usage(error);
  try {
    if (command == "compile") return Compile(args);
    if (command == "dump") return Dump(args);
    if (command == "embed") return Embed(args);
  } catch (const gk::swf::CompileError& e) {
    std::cerr << e.what() << "\n";
    for (const auto& w : e.warnings()) std::cerr << w.Text() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "gkswf: error: " << e.what() << "\n";
    return 1;
  }
  return Usage("unknown command " + command);
}
