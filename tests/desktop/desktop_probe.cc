/*
 * Runs the program under test in a throwaway folder and inspects it from outside, through its
 * process id, its log and the X server. Constructing a HostProcess fills the folder and spawns the
 * program; destroying it stops the program and removes folder and log. The process id ties the two
 * halves together: window searches compare it with _NET_WM_PID, and it becomes -1 once the
 * program's exit has been noticed. The X reads here share one connection, opened at the first of
 * them.
 */
#include "desktop_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace gk::test {
namespace fs = std::filesystem;

std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  int s = pclose(p);
  // A shell ended by a signal has no exit status and gives -1; whatever was printed is returned in
  // either case.
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

unsigned long WaitForWindow(HostProcess& host, const std::string& title) {
  unsigned long window = 0;
  WaitUntil(
      [&] {
        window = x11::FindWindow(host.Pid(), title);
        return (window != 0 && x11::Viewable(window)) || !host.Running();
      },
      90000);
  // Checked again because the wait also ends on a timeout or the program's exit, when the last
  // window found may not be viewable.
  return window != 0 && x11::Viewable(window) ? window : 0;
}

namespace {

// The executable in the folder, hard-linked where the file system allows it (it is large in
// a sanitized build); /proc/self/exe must name the folder, so a symbolic link will not do.
void PlaceExecutable(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // A hard link cannot cross file systems; the error code turns that failure into a copy instead
  // of an exception.
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to);
}

}  // namespace

HostProcess::HostProcess(const HostStart& start) {
  const fs::path program(GK_PROGRAM);
  const fs::path build = program.parent_path();
  // mkdtemp replaces the six X's in place, so the path has to be a writable string.
  std::string tmpl = (fs::path(GK_TEST_MOVIES) / "host-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder for the program");
  FFolder = tmpl;
  const fs::path folder(FFolder);
  PlaceExecutable(program, folder / "glimmerkit");
  if (start.withRuffle) {
    fs::create_directory_symlink(build / "ruffle", folder / "ruffle");
  } else {
    fs::create_directory(folder / "ruffle");
  }
  fs::create_directory_symlink(build / "gk-player-extension", folder / "gk-player-extension");
  if (!start.skin.empty()) fs::copy_file(start.skin, folder / "skin.swf");
  for (const std::string& file : start.extra) fs::copy_file(file, folder / fs::path(file).filename());
  // Last of the filling steps, since nothing can be added afterwards; 0555 keeps the search
  // permission needed to start the executable inside.
  if (start.readOnly) fs::permissions(folder, fs::perms(0555));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = LogPath();  // beside the folder, which may be read-only
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string exe = (folder / "glimmerkit").string();
  std::vector<std::string> args{exe, "--trace"};
  args.insert(args.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> argv;
  // The pointers refer into args, so args must be complete by now: growing it later could move the
  // strings.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Started from another directory: the program finds its skin beside itself.
  const int rc = posix_spawn(&FPid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself and does not report through errno.
  if (rc != 0) throw std::runtime_error("cannot start " + exe);
}

HostProcess::~HostProcess() {
  // After Running() has reaped the program FPid is -1, and kill(-1, ...) would signal every
  // process the user may signal.
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    int status = 0;
    // Nonzero means reaped, or no such child any more; 0 means still running. After 10 seconds
    // SIGKILL follows, and that wait blocks.
    bool gone = WaitUntil([&] { return waitpid(FPid, &status, WNOHANG) != 0; }, 10000);
    if (!gone) {
      kill(FPid, SIGKILL);
      waitpid(FPid, &status, 0);
    }
  }
  std::error_code ec;
  // A read-only folder cannot be emptied, so the owner's rights come back first. remove_all
  // deletes the symbolic links themselves, leaving the build's player files alone.
  fs::permissions(FFolder, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(FFolder, ec);
  fs::remove(LogPath(), ec);
}

std::string HostProcess::LogPath() const { return FFolder + ".log"; }

std::string HostProcess::Log() const {
  std::ifstream in(LogPath());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string HostProcess::Criticals() const {
  std::istringstream log(Log());
  std::string criticals;
  for (std::string line; std::getline(log, line);) {
    if (line.find("-CRITICAL **") != std::string::npos) criticals += line + "\n";
  }
  return criticals;
}

bool HostProcess::Running() {
  int status = 0;
  if (FPid <= 0) return false;
  // Reaps the program if it has ended. Its id may then be reused by the system, so it is forgotten
  // at once and later calls return false.
  if (waitpid(FPid, &status, WNOHANG) == FPid) {
    FPid = -1;
    return false;
  }
  return true;
}

namespace x11 {
namespace {

// Xlib's default handler ends the process on an error such as BadWindow; with this one the failed
// call just returns its failure value.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Display* X() {
  static Display* display = [] {
    Display* d = XOpenDisplay(nullptr);
    if (!d) throw std::runtime_error("cannot open the display");
    // Windows may go away while they are looked at.
    XSetErrorHandler(IgnoreErrors);
    return d;
  }();
  return display;
}

bool PidOf(Window w, unsigned long* pid) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(X(), "_NET_WM_PID", False);
  bool ok =
      XGetWindowProperty(X(), w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && count == 1;
  // Xlib hands over 32-bit property items as an array of long, even where long has 64 bits.
  if (ok) *pid = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return ok;
}

// Searches downwards because a window manager may wrap client windows in frames. A match ends its
// branch, so child windows are not listed separately. With the root at depth 0, windows down to
// depth 4 are tested, but those at depth 4 are not opened further.
void Collect(Window w, pid_t pid, std::vector<unsigned long>& out, int depth) {
  unsigned long owner = 0;
  if (PidOf(w, &owner) && owner == static_cast<unsigned long>(pid)) {
    out.push_back(w);
    return;
  }
  if (depth > 3) return;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(X(), w, &root, &parent, &children, &n)) return;
  for (unsigned int i = 0; i < n; ++i) Collect(children[i], pid, out, depth + 1);
  if (children) XFree(children);
}

}  // namespace

std::vector<unsigned long> WindowsOf(pid_t pid) {
  std::vector<unsigned long> out;
  Collect(DefaultRootWindow(X()), pid, out, 0);
  return out;
}

std::string Title(unsigned long window) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  const Atom name = XInternAtom(X(), "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(X(), "UTF8_STRING", False);
  // The length counts 32-bit units, so 1024 reads at most 4096 bytes of title. A property that is
  // absent or not UTF8_STRING gives an empty title.
  if (XGetWindowProperty(X(), window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return title;
}

unsigned long FindWindow(pid_t pid, const std::string& title) {
  for (unsigned long w : WindowsOf(pid))
    if (Title(w) == title) return w;
  return 0;
}

bool Viewable(unsigned long window) {
  XWindowAttributes a{};
  // IsViewable needs the window and all its ancestors mapped, so a mapped window inside an
  // unmapped frame does not count.
  return XGetWindowAttributes(X(), window, &a) && a.map_state == IsViewable;
}

Point Position(unsigned long window) {
  int x = 0, y = 0;
  Window child;
  // The window's own x and y are relative to its parent, possibly a frame; translating its origin
  // to the root gives screen coordinates.
  XTranslateCoordinates(X(), window, DefaultRootWindow(X()), 0, 0, &x, &y, &child);
  return {x, y};
}

Point Size(unsigned long window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(X(), window, &a)) return {};
  return {a.width, a.height};
}

}  // namespace x11

}  // namespace gk::test
