#pragma once
// What the desktop programs (Linux and Windows) share: their options, their help text, where the
// host is started from them, and the trace lines --trace prints.
#include <chrono>
#include <string>
#include <vector>

#include "util/trace.h"

namespace gk {
class HostBuilder;
}

namespace gk::program {

extern const char kHelp[];

struct Options {
  bool help = false;
  bool trace = false;
  bool toggle = false;  // --toggle: ask the running instance to hide or show its windows
  bool watch = false;   // --watch: play the skin's files again when they are saved
  std::string folder;   // --folder DIR, as given; empty: none
  std::string skin;     // the skin argument (a movie, its source or a packed file), as given; empty: none
  std::string error;    // bad usage (an unknown option, a missing value), with the help text to follow
};

// args: the arguments after the program's name, in UTF-8 (gk::Utf8Arguments).
Options ParseOptions(const std::vector<std::string>& args);

// Where and what the host plays, from the options, checked against the disk before any window.
struct Launch {
  std::string folder;  // the folder the host acts in, a full path; empty: the executable's
  std::string movie;   // the skin movie (or its source) to play, a full path; empty: the pack's or "skin.swf"
  std::string pack;    // the file whose pack is read: a packed skin argument, else the executable
  std::string error;   // one line naming the folder or skin file that cannot be used
};

// executable: the running program, whose own pack is read unless a packed skin is given.
Launch ResolveLaunch(const Options& options, const std::string& executable);

// Gives the builder the folder, the skin and the pack of the launch.
void ApplyLaunch(const Launch& launch, HostBuilder& builder);

// Prints a compile error on standard error as gkswf prints it ("FILE:LINE: error: ...").
void PrintCompileError(const std::string& error);

// One line on standard error per event: when (seconds since start), what, how long, the text,
// and the answer.
void PrintTrace(const TraceEvent& e, std::chrono::steady_clock::time_point start);

}  // namespace gk::program
