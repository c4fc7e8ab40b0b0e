/*
 * Gets the main window for a command and puts a form in front. Showing comes first and makes the
 * native window if there is none; placing it topmost and redrawing follow.
 */
#include "commands/window_access.h"

#include <stdexcept>

#include "host/host.h"
#include "seam/platform.h"

namespace gk {

TMainForm& TheMainForm(const CommandContext& context) {
  TMainForm* main = context.host.MainForm();
  if (!main) throw std::logic_error("there is no main window");
  return *main;
}

void ShowSteps(const CommandContext& context, TForm& form) {
  form.Show();
  NativeWindows& windows = context.platform.Windows();
  windows.SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
  windows.RedrawWindow(form.Handle(), kFullRedraw);
}

}  // namespace gk
