#pragma once
// The Windows shell as the shell commands use it: the registry's command for http addresses,
// ShellExecuteW, and the simple message box.
#include <string>

#include "seam/shell.h"

namespace gk::win32 {

// The default value of HKEY_CLASSES_ROOT\http\shell\open\command as stored (an expandable
// string is not expanded); empty when the key or the value is missing. A value of another type
// is an error (std::runtime_error).
std::string HttpOpenCommand();

// ShellExecuteW with no owner and the default action; params "" passes none. Above 32: success.
int ShellExecuteOpen(const std::string& file, const std::string& params, ShellShow show);

// MessageBoxW with one OK button, above the program's topmost windows; returns when closed.
void MessageBoxOk(const std::string& text, const std::string& caption);

}  // namespace gk::win32
