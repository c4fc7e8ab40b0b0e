// What the desktop tests use to start the program and look at the screen from outside it: the
// program run in a folder of its own, shell commands (xdotool, xprop), and X11 reads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backends/gtk/player/screen_reads.h"
#include "support/wait.h"

namespace gk::test {

// Runs a shell command; returns its standard output. status receives the exit status.
std::string Shell(const std::string& command, int* status = nullptr);

// How the program is started: what its folder holds besides its executable and the player's
// files, and what it is told.
struct HostStart {
  std::string skin;                    // copied into the folder as "skin.swf"; empty: none
  std::vector<std::string> extra;      // further files copied into the folder under their own names
  bool withRuffle = true;             // false: the Ruffle folder is there but empty, so the player cannot start
  std::vector<std::string> arguments;  // after --trace
  bool readOnly = false;              // the folder is made read-only once filled
};

// The program started with --trace in a fresh folder holding its executable and the player's
// files; killed and its folder removed when this goes.
class HostProcess {
 public:
  explicit HostProcess(const HostStart& start);
  // The given skin as "skin.swf" beside the program, and the extra files.
  explicit HostProcess(const std::string& skin, const std::vector<std::string>& extra = {}, bool withRuffle = true)
      : HostProcess(HostStart{skin, extra, withRuffle, {}, false}) {}
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  pid_t Pid() const { return FPid; }
  const std::string& Folder() const { return FFolder; }
  // What the program printed on standard error so far (the --trace lines).
  std::string Log() const;
  bool Running();
  // The lines of the log where GLib, GDK or GTK reported a broken assertion ("-CRITICAL **"): a
  // misuse of the toolkit that a user would see on the terminal. Empty when there are none.
  std::string Criticals() const;

 private:
  std::string LogPath() const;

  std::string FFolder;
  pid_t FPid = -1;
};

struct Point {
  int x = 0, y = 0;
};

// The program's window titled title once it is shown, or 0 when it did not show within the
// time a cold player takes to start on a busy machine, or the program ended first.
unsigned long WaitForWindow(HostProcess& host, const std::string& title);

// X11 reads. Windows are X window ids.
namespace x11 {
// The top-level client windows that process pid made (by _NET_WM_PID), mapped or not.
std::vector<unsigned long> WindowsOf(pid_t pid);
// The first window of pid whose title is exactly title, or 0.
unsigned long FindWindow(pid_t pid, const std::string& title);
std::string Title(unsigned long window);
bool Viewable(unsigned long window);
// The top-left corner of the window's contents on the screen.
Point Position(unsigned long window);
// The width and height of the window's contents.
Point Size(unsigned long window);
// Screen reads: ScreenPixel(x, y), DarkShare(x, y, width, height).
using test::DarkShare;
using test::ScreenPixel;
}  // namespace x11

using test::Blend;
using test::Near;

}  // namespace gk::test
