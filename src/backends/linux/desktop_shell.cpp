/*
 * Starts programs and opens documents and addresses on Linux, and works out the default browser's
 * command line. ShellExecuteFile sorts its text into an existing path, an address or a bare name,
 * then goes through RunProgram or OpenWithDesktop to Spawn, which does not wait for the program to
 * end. BrowserCommand is a chain: Output asks xdg-settings for a desktop id, DesktopEntryExec
 * finds its Exec line in the DataDirs folders, and CommandFromExec puts the full program path in.
 * A step that fails ends the chain with an empty string. Spawn errors become shell_result codes.
 */
#include "backends/linux/desktop_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace gk::linux_desktop {
namespace {
namespace fs = std::filesystem;

bool IsExecutableFile(const std::string& path) {
  // Folders can carry execute permission too, hence the check for a regular file.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// "scheme:" with a scheme of two or more characters (one letter would be a drive, C:).
bool LooksLikeAddress(const std::string& text) {
  std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

int ResultOfSpawnError(int error) {
  switch (error) {
    case ENOMEM:
    case EAGAIN:
      return shell_result::kOutOfMemory;
    case ENOENT:
    case ENOTDIR:
      return shell_result::kFileNotFound;
    case EACCES:
    case EPERM:
      return shell_result::kAccessDenied;
    case ENOEXEC:
      return shell_result::kBadFormat;
    default:
      return shell_result::kFileNotFound;
  }
}

// Starts argv[0] (searched in PATH when searchPath is set) in a session of its own, with the
// signals a fresh program expects, and reaps it when it ends. Gives 0 or the spawn error.
int Spawn(const std::vector<std::string>& args, bool searchPath) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which must stay unchanged until the spawn returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  // A child inherits blocked and ignored signals, so it is given an empty mask and default
  // handling for all of them.
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  // In its own session the program is detached from our terminal, so Ctrl+C there does not reach
  // it.
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attr, flags);
  pid_t pid = 0;
  int error = searchPath ? posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ)
                         : posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0) return error;
  // The program runs on its own; a waiter keeps it from lingering as a zombie when it ends.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

int RunProgram(const std::string& program, const std::string& params) {
  std::vector<std::string> args{program};
  if (!params.empty()) args.push_back(params);  // the whole parameter text is one argument
  int error = Spawn(args, false);
  return error == 0 ? shell_result::kSuccess : ResultOfSpawnError(error);
}

int OpenWithDesktop(const std::string& target, const std::string& opener) {
  int error = Spawn({opener, target}, true);
  if (error == ENOENT) return shell_result::kNoAssociation;  // no opener installed
  return error == 0 ? shell_result::kSuccess : ResultOfSpawnError(error);
}

// Runs a program and gives what it printed, or nothing when it fails or takes too long.
std::optional<std::string> Output(const std::vector<std::string>& args) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of started programs; the copy that adddup2 puts on
  // standard output does not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // With the spawn done, our copy of the write end is closed too; while it stayed open, read would
  // never see the end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (error != 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  // One limit for the whole reading loop: every pass polls for just the time left, so a slow
  // trickle of output cannot extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool timedOut = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    char buf[4096];
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  // SIGKILL cannot be caught, so the wait below ends even for a program that hangs.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Partial output of a killed, crashed or failing program is dropped.
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

// The first word of an Exec line (quoted as desktop entries quote: "..." with \" \\ \` \$),
// and where the rest of the line begins.
std::pair<std::string, std::size_t> FirstWord(const std::string& exec) {
  std::size_t i = 0;
  while (i < exec.size() && exec[i] == ' ') ++i;
  std::string word;
  if (i < exec.size() && exec[i] == '"') {
    for (++i; i < exec.size() && exec[i] != '"'; ++i) {
      // Takes the character after a backslash as it is, so \" does not end the word.
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      word += exec[i];
    }
    if (i < exec.size()) ++i;  // the closing quote
  } else {
    while (i < exec.size() && exec[i] != ' ') word += exec[i++];
  }
  // For "/opt/a b/x" %u, quotes included, the word is /opt/a b/x and the index is 12, the blank
  // before %u.
  return {word, i};
}

}  // namespace

std::string FindInPath(const std::string& name, const std::string& searchPath) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  std::size_t start = 0;
  // With <=, a list ending in a colon gets one last empty entry, which is skipped; start then
  // passes the size and the loop ends.
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    std::string dir = searchPath.substr(start, end - start);
    if (!dir.empty() && dir.front() == '/') {  // relative PATH entries would depend on where we run
      std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs;
  // An empty variable counts as unset; the user's folder goes first so that its entries win over
  // the system's.
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home) {
    dirs.push_back(home);
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    dirs.push_back(std::string(h) + "/.local/share");
  }
  const char* list = std::getenv("XDG_DATA_DIRS");
  std::string all = (list && *list) ? list : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) dirs.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return dirs;
}

std::optional<std::string> DesktopEntryExec(const std::string& desktopId, const std::vector<std::string>& dataDirs) {
  // A slash could lead out of the applications folder.
  if (desktopId.empty() || desktopId.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : dataDirs) {
    std::ifstream in(dir + "/applications/" + desktopId);
    if (!in) continue;
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[') {
        // Other groups, such as desktop actions, have Exec lines of their own that must not be
        // taken.
        inEntry = line == "[Desktop Entry]";
        continue;
      }
      if (inEntry && line.rfind("Exec", 0) == 0) {
        std::size_t eq = line.find('=');
        // Just blanks may stand between the key and the equals sign: "Exec = x" matches,
        // "ExecFoo=x" does not.
        if (eq != std::string::npos && Trimmed(line.substr(4, eq - 4)).empty()) return Trimmed(line.substr(eq + 1));
      }
    }
    return std::nullopt;  // the first entry of the name is the one that counts
  }
  return std::nullopt;
}

std::string CommandFromExec(const std::string& exec, const std::string& searchPath) {
  auto [program, rest] = FirstWord(exec);
  if (program.find('/') == std::string::npos) program = FindInPath(program, searchPath);
  // A double quote inside the path would break the quoted form built below.
  if (program.empty() || program.find('"') != std::string::npos || !IsExecutableFile(program)) return {};
  // rest points at the blank after the word, so firefox %u becomes "/usr/bin/firefox" %u if it is
  // found there.
  return "\"" + program + "\"" + exec.substr(rest);
}

std::string BrowserCommand() {
  std::optional<std::string> id = Output({"xdg-settings", "get", "default-web-browser"});
  if (!id) return {};
  // The printed id ends with a newline, which Trimmed removes.
  std::optional<std::string> exec = DesktopEntryExec(Trimmed(*id), DataDirs());
  if (!exec) return {};
  const char* path = std::getenv("PATH");
  return CommandFromExec(*exec, path ? path : "/usr/bin:/bin");
}

int ShellExecuteFile(const std::string& file, const std::string& params, ShellShow /*show: left to the program*/,
                     const std::string& opener) {
  if (file.empty()) return shell_result::kFileNotFound;
  // The parameter text reaches a program as one argument; one that would read as an option
  // (an address such as --remote-debugging-port=...) could change what the program does.
  if (!params.empty() && params.front() == '-') return shell_result::kAccessDenied;

  std::error_code ec;
  const bool bareName = file.find('/') == std::string::npos;
  // An existing file wins over the other readings, even when its name looks like an address or a
  // program in PATH.
  if (fs::exists(file, ec)) {
    if (IsExecutableFile(file)) return RunProgram(bareName ? "./" + file : file, params);
    // params is not passed on to the opener. The absolute path starts with a slash, so a file
    // named -x cannot be read as an option.
    return OpenWithDesktop(fs::absolute(file, ec).string(), opener);  // a document or a folder
  }
  if (LooksLikeAddress(file)) return OpenWithDesktop(file, opener);
  if (bareName) {
    const char* path = std::getenv("PATH");
    std::string program = FindInPath(file, path ? path : "/usr/bin:/bin");
    if (!program.empty()) return RunProgram(program, params);
  }
  return shell_result::kFileNotFound;
}

}  // namespace gk::linux_desktop
