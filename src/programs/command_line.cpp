#include "programs/command_line.h"

#include <cstdio>
#include <cstring>

namespace gk::program {

const char kHelp[] =
    "Usage: glimmerkit [--trace] [--help]\n"
    "\n"
    "Plays the skin movie \"skin.swf\" beside the executable (or the skin packed into the\n"
    "executable) as a desktop gadget: a borderless window that stays on top, a tray icon with a\n"
    "menu, and a global hotkey (Ctrl+F1 unless \"Glimmerkit.ini\" [HotKey] HotKey says otherwise)\n"
    "that hides and shows the windows.\n"
    "\n"
    "  --trace   print every request of a movie with its reply, every callback into a movie and\n"
    "            every error, one line each with the time it took, on standard error\n"
    "  --help    print this text\n";

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      options.help = true;  // the help text, whatever follows
      break;
    } else if (std::strcmp(argv[i], "--trace") == 0) {
      options.trace = true;
    } else {
      options.error = std::string("unknown option ") + argv[i];
      break;
    }
  }
  return options;
}

void PrintTrace(const TraceEvent& e, std::chrono::steady_clock::time_point start) {
  double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double us = std::chrono::duration<double, std::micro>(e.took).count();
  switch (e.kind) {
    case TraceEvent::Kind::Request:
      std::fprintf(stderr, "%9.3f request  %8.0fus %s -> %s\n", at, us, e.text.c_str(),
                   e.answer ? e.answer->c_str() : "(no reply)");
      break;
    case TraceEvent::Kind::Callback:
      std::fprintf(stderr, "%9.3f callback %8.0fus %s -> %s\n", at, us, e.text.c_str(),
                   e.answer ? e.answer->c_str() : "(failed)");
      break;
    case TraceEvent::Kind::Error:
      std::fprintf(stderr, "%9.3f error             %s\n", at, e.text.c_str());
      break;
  }
  std::fflush(stderr);
}

}  // namespace gk::program
