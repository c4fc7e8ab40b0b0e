#include "commands/window_access.h"

#include <stdexcept>

#include "seam/platform.h"

namespace gk {

TMainForm& TheMainForm() {
  if (!MainForm) throw std::logic_error("there is no main window");
  return *MainForm;
}

void ShowSteps(TForm& form) {
  form.Show();
  NativeWindows& windows = CurrentPlatform().Windows();
  windows.SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
  windows.RedrawWindow(form.Handle(), kFullRedraw);
}

}  // namespace gk
