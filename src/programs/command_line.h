#pragma once
// What the desktop programs (Linux and Windows) share: their options, their help text and the
// trace lines --trace prints.
#include <chrono>
#include <string>

#include "util/trace.h"

namespace gk::program {

extern const char kHelp[];

struct Options {
  bool help = false;
  bool trace = false;
  std::string error;  // an option the program does not know, with the help text to follow
};

Options ParseOptions(int argc, char** argv);

// One line on standard error per event: when (seconds since start), what, how long, the text,
// and the answer.
void PrintTrace(const TraceEvent& e, std::chrono::steady_clock::time_point start);

}  // namespace gk::program
