// glimmerkit-console: the host on the simulated desktop, driven from standard input.
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "backends/sim/sim_platform.h"
#include "commands/command_table.h"
#include "programs/console/console.h"
#include "resource_table.h"
#include "util/arguments.h"
#include "util/standard_streams.h"
#include "util/utf8_path.h"

namespace {

// The line formats and words here are written out by hand, so a change to RunLine, Directive,
// DesktopDirective or their output must be repeated in this text. That includes 16496, which
// stands for kDefaultHotKey.
const char kHelp[] = R"(Usage: glimmerkit-console [--folder DIR] [--bridge-movie FILE] [--pack FILE]

Runs the Glimmerkit host on a simulated desktop (no display, no Flash player: each window's
movie is played by this console) and reads lines from standard input. It prints one line per
outcome. Exit status: 0, or 1 when the host did not start, 2 for bad arguments.

Options:
  --folder DIR         act as if the executable were in DIR (movie paths, Glimmerkit.ini);
                       default: the folder of this program
  --bridge-movie FILE  the bridge movie's bytes; default: the bridge movie among the
                       program's resources (without one the host does not start)
  --pack FILE          play the skin from the pack appended to FILE (a packed executable);
                       default: no pack, the skin is "skin.swf" in the folder
  --help               this text

Input lines:
  <invoke ...>                   a request from the main window's movie
  @H <invoke ...>                a request from the movie of window H (@main, or a handle)
  register [@H] NAME [ANSWER]    the movie offers function NAME (answer: <undefined/>)
  unregister [@H] NAME           the movie takes function NAME back
  sends [@H] NAME <invoke ...>   when called, function NAME first sends this request (adds one)
  press @H BUTTON X Y            press left, right or middle at client point X,Y of window H
  move @H X Y                    move the mouse to client point X,Y of window H
  release @H BUTTON X Y          release the button at client point X,Y of window H
  close @H                       click the close button of window H
  tray left|right|middle|double|rdouble   click or double-click the tray icon
  menu CAPTION                   pick an entry of the open menu
  hotkey [WORD]                  press a key combination (shortcut word; default 16496, Ctrl+F1)
  process                        run pending messages (reloads, closed windows, the hotkey)
  windows                        print every window, front first
  items                          print the tray menu
  desktop screen W H             another screen size (work area: all but a 40-pixel taskbar)
  desktop workarea L T W H       another work area
  desktop noshell                the shell's desktop window ("Progman") goes
  # ...                          a comment; blank lines are skipped

Output lines:
  reply TEXT | reply none        the answer to a request
  callback @H TEXT               a call into the movie of window H
  error @H TEXT                  an error that ended a request
  message box "TITLE": TEXT      the error box of a window, tray or menu event
  menu opened: "A" "B" ...       a popup menu opened
  player @H rewind|refresh       the host rewound or refreshed the player of window H
  processed N                    N pending messages ran
  window ... / menu ... / item ...   the state dumps
  ended                          the main window closed: the program ended
  bad line: ...                  a line the console did not understand
)";

// False only when the file cannot be opened, and bytes is then untouched. An empty file succeeds
// and leaves bytes empty.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(gk::Utf8Path(path), std::ios::binary);
  if (!in) return false;
  // Stream buffer iterators deliver every byte, where formatted reading would skip white space.
  // Binary mode likewise keeps Windows from translating line ends.
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  gk::UseBinaryStandardStreams();
  // Must outlive the console: the resource function below refers to it and hands out views of its
  // bytes. Declared before console, it is destroyed after it.
  std::vector<std::uint8_t> bridgeMovie;
  std::string folder;
  std::string packed;  // none: this program is not the product's executable, its bytes are no pack
  // Kept apart from the bytes, so that an empty file still counts as given and does not fall back
  // to the program's own resources.
  bool haveMovie = false;
  const std::vector<std::string> args = gk::Utf8Arguments(argc, argv);
  // Arguments are handled in order, so a bad one before --help ends with status 2, and a repeated
  // option keeps its last value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help") {
      std::cout << kHelp;
      return 0;
    }
    // An option that comes last without its value fails this test and ends up as an unknown
    // argument. Otherwise the next argument is taken as it stands, even if it looks like an
    // option.
    if (args[i] == "--folder" && i + 1 < args.size()) {
      folder = args[++i];
    } else if (args[i] == "--pack" && i + 1 < args.size()) {
      packed = args[++i];
    } else if (args[i] == "--bridge-movie" && i + 1 < args.size()) {
      if (!ReadFile(args[++i], bridgeMovie)) {
        std::cerr << "glimmerkit-console: cannot read " << args[i] << "\n";
        return 2;
      }
      haveMovie = true;
    } else {
      std::cerr << "glimmerkit-console: unknown argument " << args[i] << " (see --help)\n";
      return 2;
    }
  }

  gk::HostBuilder builder;
  builder.WithPlatform(std::make_unique<gk::sim::SimPlatform>()).WithCommands(gk::CommandTable());
  // An empty value counts as not given, here and for the pack.
  if (!folder.empty()) builder.WithFolder(folder);
  if (!packed.empty()) builder.WithPack(packed);
  if (!haveMovie) {
    builder.WithResources(gk::resources::FindResource);
  } else {
    builder.WithResources(
        [&bridgeMovie](std::string_view type, std::string_view name) -> std::span<const std::uint8_t> {
          // Throws for any other resource, so that a missing one is not mistaken for one with no
          // bytes.
          if (type != "SWF" || name != "GLIMMERKIT1") throw std::runtime_error("no such resource");
          // The vector turns into a span over its own storage; nothing is copied.
          return bridgeMovie;
        });
  }
  // Declared outside the try block, so the handler covers only building the host and not the run.
  std::unique_ptr<gk::Console> console;
  try {
    console = std::make_unique<gk::Console>(std::cout, std::move(builder));
  } catch (const std::exception& e) {
    // Worded like the message in Console::Start and sent to standard output as well, so a reader
    // of the output finds one form for both failures. Bad arguments go to standard error with
    // status 2 instead.
    std::cout << "error the host did not start: " << e.what() << "\n";
    return 1;
  }
  // Gives 1 when the host does not start, otherwise 0, whether the input or the program ended
  // first.
  return console->Run(std::cin);
}
