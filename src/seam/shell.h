#pragma once
// What the desktop shell offers the shell commands: the command line web addresses are opened
// with, opening a file, program, folder or address with its default action, and the
// application's simple message box. Each backend supplies them through Platform.
#include <string>

namespace gk {

// How a window opened by the shell is to be shown (the Windows show-command values).
enum class ShellShow : int { Normal = 1, Maximized = 3, Show = 5 };

// Results of ShellExecuteFile, as the Windows shell call (ShellExecuteA) gives them: above 32 is success, 32 or less an
// error code.
namespace shell_result {
constexpr int kOutOfMemory = 0;     // out of memory or resources
constexpr int kFileNotFound = 2;    // ERROR_FILE_NOT_FOUND
constexpr int kAccessDenied = 5;    // SE_ERR_ACCESSDENIED
constexpr int kBadFormat = 11;      // ERROR_BAD_FORMAT: not a program the system can run
constexpr int kNoAssociation = 31;  // SE_ERR_NOASSOC
constexpr int kSuccess = 42;        // any value above 32
}  // namespace shell_result

}  // namespace gk
