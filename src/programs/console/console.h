#pragma once
// The headless console: the host on the simulated desktop, driven line by line. A line is a
// request for a window's movie or a directive that plays the user or looks at the desktop; each
// outcome is printed as one line. The line format is described in README.md ("Headless console").
#include <istream>
#include <ostream>
#include <string>

#include "seam/window_system.h"

namespace gk {

class TMovieForm;

class Console {
 public:
  explicit Console(std::ostream& out);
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
  void SendRequest(TMovieForm& form, const std::string& request);
  void PrintWindows();
  void PrintMenu();
  TMovieForm& MovieWindow(const std::string& ref);
  HWND Handle(const std::string& ref);
  void EndIfTerminated();

  std::ostream& FOut;
  bool FEnded = false;
};

// "@<handle>" of a movie window's player control, or "@?" when no window holds it.
std::string WindowOfPlayer(const void* player);

}  // namespace gk
