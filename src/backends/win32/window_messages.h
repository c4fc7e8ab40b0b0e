#pragma once
// A window's messages offered to what lives inside it: a windowless player control draws into its
// form's window and takes that window's mouse and keyboard messages, so it sees them before the
// window's own procedure does.
#include "backends/win32/win32_api.h"

namespace gk::win32 {

class WindowMessageHook {
 public:
  virtual ~WindowMessageHook() = default;
  // True when the message was handled and result holds the answer; the window's own procedure
  // then does not see it. Answering false for mouse messages keeps the form's mouse events.
  virtual bool OnWindowMessage(::HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};

// Gives a window made by the Win32 desktop a hook (nullptr removes it). The hook must outlive
// the window or be removed first.
void SetWindowMessageHook(::HWND window, WindowMessageHook* hook);

}  // namespace gk::win32
