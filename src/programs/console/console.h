#pragma once
// The headless console: the host on the simulated desktop, driven line by line. A line is a
// request for a window's movie or a directive that plays the user or looks at the desktop; each
// outcome is printed as one line. The line format is described in README.md ("Headless console").
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/host.h"
#include "seam/window_system.h"

namespace gk {

class TMovieForm;

class Console {
 public:
  // Builds the host from builder, its trace printed on out (callbacks and errors); throws when
  // the host cannot be built. The builder's platform must be the simulated desktop.
  Console(std::ostream& out, HostBuilder builder);
  // Stops the host, unless the program ended, and destroys it.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Starts the host; false (after printing the error) when it cannot start.
  bool Start();
  // Runs one line; false once the program has ended.
  bool RunLine(const std::string& line);
  // Runs lines until the input or the program ends; gives back the exit status.
  int Run(std::istream& in);

 private:
  void Directive(const std::string& word, std::string rest);
  void Register(TMovieForm& form, const std::string& name, const std::string& answer);
  void DesktopDirective(std::string rest);
  void SendRequest(TMovieForm& form, const std::string& request);
  void PrintWindows();
  void PrintMenu();
  TMovieForm& MovieWindow(const std::string& ref);
  HWND Handle(const std::string& ref);
  void EndIfTerminated();
  void Print(const TraceEvent& event);

  std::ostream& FOut;
  bool FEnded = false;
  bool FListening = true;  // the host's trace is printed until the console closes
  std::unique_ptr<Host> FHost;
  // The requests a movie function sends when the host calls it, by "<handle> <name>".
  std::map<std::string, std::vector<std::string>> FSends;
};

// "@<handle>" of a movie window's player control of the running host, or "@?" when no window
// holds it.
std::string WindowOfPlayer(const void* player);

}  // namespace gk
