#pragma once
// The GUI loop's waker on Windows: a message-only window of the GUI thread. Work queued from any
// thread posts it one message (one at a time: while a wake is pending no other is posted), and
// whichever message loop runs on the GUI thread, the program's or a modal one (a message box, a
// menu), dispatches it and so runs the queue.
#include <atomic>
#include <memory>

#include "backends/win32/win32_api.h"

namespace gk::win32 {

class GuiWaker {
 public:
  // On the GUI thread; becomes the GUI loop's waker.
  GuiWaker();
  ~GuiWaker();
  GuiWaker(const GuiWaker&) = delete;
  GuiWaker& operator=(const GuiWaker&) = delete;

  ::HWND Window() const { return FWindow; }

 private:
  static LRESULT CALLBACK Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Shared with the waker function, which a queuing thread may still hold while this goes.
  std::shared_ptr<std::atomic<bool>> FPending = std::make_shared<std::atomic<bool>>(false);
  ::HWND FWindow = nullptr;
};

}  // namespace gk::win32
