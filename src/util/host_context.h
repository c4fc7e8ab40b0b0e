#pragma once
// The running host as the layers below it see it: its platform, its application object, its
// executable's folder and its trace. The host (host/host.h) is the one object of this kind: it is
// current from its construction to its destruction, and only one may exist at a time.
//
// The command handlers and the host's own windows are handed the host (CommandContext, the
// windows' FHost) and never ask here. This one current-host pointer is left for the code that
// runs with no host in hand:
//  - window, tray and menu events, which the backends deliver by window handle: the forms find
//    their form (forms/form.cpp), make and destroy native windows, and report errors through
//    Application() and CurrentPlatform() (forms/, the simulated desktop);
//  - the player control, which asks the host's movie source for each movie loaded by path
//    (forms/player_control.cpp);
//  - the seam's free functions that everyone calls: CurrentPlatform (INI files in
//    seam/ini_file.cpp, the pack reader handing over a player library), ExeFolder (every movie
//    path resolved by ResolveMoviePath) and the trace, which worker threads reach too;
//  - the programs above the host (the console, --watch), through CurrentHost().
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/trace.h"

namespace gk {

class Platform;
class TApplication;

// The movie a path names when the program makes it itself rather than reading the file (a skin
// played from its ActionScript source is compiled in the process); nothing: the file is played.
// Each movie a player control loads by path asks it first.
using MovieSource = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;

class HostContext {
 public:
  HostContext(const HostContext&) = delete;
  HostContext& operator=(const HostContext&) = delete;

  // The running host; throws std::logic_error when none runs.
  static HostContext& Current();
  // The running host, or none.
  static HostContext* CurrentOrNull() { return current.load(std::memory_order_acquire); }

  gk::Platform& Platform() const { return *FPlatform; }
  TApplication& Application() const { return *FApplication; }
  // With a trailing '/'.
  const std::string& ExeFolder() const { return FExeFolder; }
  // Where trace events go; empty when nobody listens.
  const TraceSink& Sink() const { return FSink; }
  // Where movies loaded by path come from; empty: their files.
  const gk::MovieSource& MovieSource() const { return FMovieSource; }

 protected:
  // Becomes the current host; throws std::logic_error while another one runs. The derived host
  // sets FPlatform and FApplication before anything can ask for them.
  HostContext(std::string exeFolder, TraceSink sink);
  ~HostContext();

  gk::Platform* FPlatform = nullptr;
  TApplication* FApplication = nullptr;
  gk::MovieSource FMovieSource;

 private:
  std::string FExeFolder;
  TraceSink FSink;

  // The one current-host pointer of the process. Written on the GUI thread when a host is made
  // and destroyed; worker threads only read it (to trace), and run inside a host's lifetime.
  static std::atomic<HostContext*> current;
};

}  // namespace gk
