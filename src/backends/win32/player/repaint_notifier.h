#pragma once
// Redraws asked for while the control runs (it invalidates from inside its own calls) happen
// later, once, from the GUI loop: each request posts at most one message to a message-only window.
#include "backends/win32/win32_api.h"

#include <functional>

namespace gk::win32 {

class RepaintNotifier {
 public:
  explicit RepaintNotifier(std::function<void()> repaint);
  ~RepaintNotifier();
  RepaintNotifier(const RepaintNotifier&) = delete;
  RepaintNotifier& operator=(const RepaintNotifier&) = delete;

  void Request();

 private:
  static LRESULT CALLBACK Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> FRepaint;
  ::HWND FWindow = nullptr;
  bool FPosted = false;
};

}  // namespace gk::win32
