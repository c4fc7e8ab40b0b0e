#pragma once
// What the Windows desktop's tests share: a desktop per test, pumping the GUI thread's messages
// until something has happened, playing the user through X (xdotool, a Linux program started
// from the Windows side), and a WindowEvents that writes down what a window reports.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/desktop/win32_desktop.h"
#include "backends/win32/win32_api.h"
#include "support/wait.h"

namespace gk::test {
using namespace win32;  // the backend under test

// Dispatches the GUI thread's messages until done() holds or the patience (ten seconds unless
// said) has run out; returns done(). The wait bounds a failing test; nothing is measured.
bool PumpUntil(const std::function<bool()>& done, int patienceMs = 10000);
// Dispatches what arrives during a short while (for "nothing else happens" checks).
void PumpFor(int milliseconds);

// Runs a Linux command line (the X tools) and waits for it to end.
void RunUnix(const std::string& commandLine);
// xdotool with these arguments, on the test's X display.
void Xdotool(const std::string& arguments);

// Writes down what a window reports: "down L 10,20", "move 3,4", "up R 10,20", "close".
class RecordingEvents : public WindowEvents {
 public:
  void NativeMouseDown(MouseButton button, Point client) override;
  void NativeMouseMove(Point client) override;
  void NativeMouseUp(MouseButton button, Point client) override;
  void NativeCloseRequested() override;

  std::vector<std::string> Log;
  // The entries that are not mouse moves.
  std::vector<std::string> Clicks() const;
  bool Has(const std::string& entry) const;
};

// Each test runs on a desktop of its own, made on the test's thread.
class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest();
  ~DesktopTest() override;

  // A window of the forms' kind: shown unless style says otherwise, destroyed with the test.
  HWND MakeWindow(std::uint32_t style, std::uint32_t exStyle, Rect bounds, WindowEvents* events = nullptr,
                  const std::string& className = "TTestForm", const std::string& caption = "");
  // Waits until X shows the window, then brings it to the front with the keyboard focus.
  void Activate(HWND window);

  std::unique_ptr<Win32Desktop> FDesktop;
  std::vector<HWND> FMade;
  int FMadeCount = 0;
};

}  // namespace gk::test
