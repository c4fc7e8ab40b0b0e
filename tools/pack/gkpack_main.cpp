// gkpack: makes one shippable executable from a program, its skin, further files and,
// optionally, the Flash player library.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pack_builder.h"
#include "storage/pack_format.h"
#include "util/arguments.h"
#include "util/text.h"
#include "util/utf8_path.h"

namespace {

constexpr char kHelp[] = R"(gkpack - append a skin, further files and optionally the Flash player library
to an executable, so that a product ships as one file.

Usage: gkpack -o OUTPUT [options] EXECUTABLE SKIN [FILE...]

  EXECUTABLE              the program; at most 9,999,999 bytes, padded to that length
  SKIN                    the main movie (a SWF file), played instead of skin.swf
  FILE                    further files, stored in the order given under their file names
  -o, --output PATH       where to write the packed executable (required); it gets the
                          permissions of EXECUTABLE
  -l, --library PATH      the player library to carry; it is compressed as one zlib stream
                          into the 1,180,754-byte library block (a player library inflates
                          to 2,156,176 bytes; the host uses it only when it has that size)
      --library-block PATH  a ready-made library block of exactly 1,180,754 bytes, stored
                          as it is (to make packs with damaged libraries for tests)
  -n, --name NAME         store the next FILE under NAME instead of its file name
      --code-page N       the ANSI code page names are stored in (default 936)
  -h, --help              this text

Layout: image padded to 9,999,999 bytes, library flag byte, optional library block,
entry count, entries (name length, name, data offset), main movie, the files' data.
Integers are 4-byte little-endian; offsets are absolute positions in the file.
)";

int Fail(const std::string& message) {
  std::fprintf(stderr, "gkpack: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gk::pack;
  std::string output, library, libraryBlock, nextName;
  std::vector<std::string> positional;
  std::vector<std::string> names;  // the stored name of each FILE
  int codePage = 936;

  const std::vector<std::string> args = gk::Utf8Arguments(argc, argv);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error(std::string(option) + " needs a value");
      return args[++i];
    };
    try {
      if (arg == "-h" || arg == "--help") {
        std::fputs(kHelp, stdout);
        return 0;
      } else if (arg == "-o" || arg == "--output") {
        output = value("--output");
      } else if (arg == "-l" || arg == "--library") {
        library = value("--library");
      } else if (arg == "--library-block") {
        libraryBlock = value("--library-block");
      } else if (arg == "-n" || arg == "--name") {
        nextName = value("--name");
      } else if (arg == "--code-page") {
        codePage = std::atoi(value("--code-page").c_str());
      } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
        return Fail("unknown option " + arg + " (see --help)");
      } else {
        if (positional.size() >= 2) {
          names.push_back(nextName.empty() ? gk::PathUtf8(gk::Utf8Path(arg).filename()) : nextName);
          nextName.clear();
        }
        positional.push_back(arg);
      }
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
  }
  if (output.empty() || positional.size() < 2)
    return Fail("an OUTPUT, an EXECUTABLE and a SKIN are needed (see --help)");
  if (!library.empty() && !libraryBlock.empty()) return Fail("--library and --library-block exclude each other");

  try {
    gk::text::SetAnsiCodePage(codePage);
    PackContents contents;
    contents.executable = ReadFileBytes(positional[0]);
    contents.mainMovie = ReadFileBytes(positional[1]);
    for (std::size_t i = 2; i < positional.size(); ++i)
      contents.files.push_back({gk::text::Utf8ToAnsi(names[i - 2]), ReadFileBytes(positional[i])});
    if (!library.empty()) {
      Bytes lib = ReadFileBytes(library);
      if (static_cast<std::int64_t>(lib.size()) != kLibrarySize)
        std::fprintf(stderr, "gkpack: warning: %s has %zu bytes, not %lld; the host will not use it\n", library.c_str(),
                     lib.size(), static_cast<long long>(kLibrarySize));
      contents.libraryBlock = CompressLibrary(lib);
    } else if (!libraryBlock.empty()) {
      contents.libraryBlock = ReadFileBytes(libraryBlock);
    }
    WriteFileBytes(output, BuildPack(contents));
    // The packed program runs as the program did: it keeps its permissions.
    std::error_code ec;
    std::filesystem::permissions(gk::Utf8Path(output),
                                 std::filesystem::status(gk::Utf8Path(positional[0]), ec).permissions(), ec);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}
