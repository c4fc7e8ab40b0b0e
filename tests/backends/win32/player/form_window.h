#pragma once
// A form's window for the player tests: a real top-level window whose procedure offers its
// messages to the hook the player sets (the stand-in for the desktop's SetWindowMessageHook), and
// records the mouse messages it then sees itself.
#include "backends/win32/win32_api.h"

#include <cstdint>
#include <vector>

namespace gk::test {

class FormWindow {
 public:
  // A popup window at the given screen bounds, filled with background (0xRRGGBB); shown when
  // visible.
  FormWindow(int left, int top, int width, int height, bool visible, std::uint32_t background = 0xFFFFFF);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  ::HWND Handle() const { return FWindow; }
  // The mouse messages the window's own procedure saw.
  const std::vector<UINT>& MouseMessages() const { return FMouseMessages; }

 private:
  static LRESULT CALLBACK Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  ::HWND FWindow = nullptr;
  std::uint32_t FBackground;
  std::vector<UINT> FMouseMessages;
};

// Runs the thread's pending messages until none is left (posted repaints among them).
void PumpMessages();

}  // namespace gk::test
