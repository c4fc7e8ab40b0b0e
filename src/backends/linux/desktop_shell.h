#pragma once
// The shell of a Linux desktop, in plain POSIX (no toolkit), for the Linux backend's
// Platform::BrowserCommand and Platform::ShellExecuteFile:
//   - the browser command is the default web browser's desktop entry (xdg-settings), its Exec
//     line turned into the form Windows keeps it in: the program's full path in double quotes,
//     then the rest of the line ("/usr/bin/firefox-esr" %u);
//   - ShellExecuteFile runs a program directly when the text names an executable file, with the
//     parameter text as its one argument, and hands documents, folders and addresses to the
//     desktop's opener (xdg-open). No shell ever reads the text: programs are started with an
//     argument vector.
#include <optional>
#include <string>
#include <vector>

#include "seam/shell.h"

namespace gk::linux_desktop {

// The desktop's program that opens documents, folders and addresses.
inline constexpr const char* kDesktopOpener = "xdg-open";

std::string BrowserCommand();
// `opener` opens what is not a program (tests give a stand-in).
int ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show,
                     const std::string& opener = kDesktopOpener);

// ---- The steps, open to tests ----

// The Exec line of the desktop entry desktopId (e.g. "firefox-esr.desktop"), searched in the
// applications/ folder of each data folder in order; nothing when there is none.
std::optional<std::string> DesktopEntryExec(const std::string& desktopId, const std::vector<std::string>& dataDirs);
// The data folders a desktop searches: $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS.
std::vector<std::string> DataDirs();
// An Exec line as a Windows-style command: "<program's full path>" and the rest of the line;
// empty when the program cannot be found in searchPath (a PATH-style list).
std::string CommandFromExec(const std::string& exec, const std::string& searchPath);
// The executable file a bare program name stands for in searchPath; empty when none.
std::string FindInPath(const std::string& name, const std::string& searchPath);

}  // namespace gk::linux_desktop
