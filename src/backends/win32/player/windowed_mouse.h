#pragma once
// The windowed control's child window takes the mouse over the control; the form still needs its
// mouse events (dragging, clicks reported to the movie). The child window's button and move
// messages are passed on to the form's window, in its client coordinates, after the control has
// seen them.
#include "backends/win32/win32_api.h"

namespace gk::win32 {

class WindowedMouse {
 public:
  explicit WindowedMouse(::HWND controlWindow);
  ~WindowedMouse();
  WindowedMouse(const WindowedMouse&) = delete;
  WindowedMouse& operator=(const WindowedMouse&) = delete;

  ::HWND Window() const { return FWindow; }

 private:
  static LRESULT CALLBACK Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  ::HWND FWindow;
  WNDPROC FPrevious;
};

}  // namespace gk::win32
