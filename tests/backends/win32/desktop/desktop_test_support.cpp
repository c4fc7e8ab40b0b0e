#include "desktop_test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>

#include "backends/win32/wide_text.h"
#include "seam/gui_loop.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

void DispatchWaiting() {
  MSG msg{};
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Waits a little for a message to arrive, then dispatches what has.
void WaitForMessages() {
  ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  DispatchWaiting();
}

const char* NameOf(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return "L";
    case MouseButton::Right:
      return "R";
    case MouseButton::Middle:
      return "M";
  }
  return "?";
}

std::string At(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int patienceMs) {
  return WaitUntil(done, patienceMs, WaitForMessages);
}

void PumpFor(int milliseconds) {
  WaitUntil([] { return false; }, milliseconds, WaitForMessages);
}

// Wine gives no handle to wait on for a Linux program it starts, so the command leaves a mark
// (a file) when it has ended, and the wait looks for that.
void RunUnix(const std::string& commandLine) {
  // Wine's process numbers repeat across prefixes: the mark's name is made unique otherwise.
  static const unsigned token = std::random_device()();
  static std::atomic<int> count = 0;
  const std::string mark = "/tmp/gk-desktop-test-" + std::to_string(token) + "-" + std::to_string(++count);
  std::string script = commandLine + "; : > " + mark;
  std::string quoted;  // one argument for sh, in the Windows command-line quoting Wine reads
  for (char c : script) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
  std::wstring line = Widen("/bin/sh -c \"" + quoted + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      << commandLine;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  std::wstring markPath = L"Z:" + Widen(mark);
  std::replace(markPath.begin(), markPath.end(), L'/', L'\\');
  // Messages keep flowing meanwhile: what it does to our windows may need an answer.
  EXPECT_TRUE(PumpUntil([&] { return ::GetFileAttributesW(markPath.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000))
      << commandLine;
  ::DeleteFileW(markPath.c_str());
}

void Xdotool(const std::string& arguments) { RunUnix("/usr/bin/xdotool " + arguments); }

void RecordingEvents::NativeMouseDown(MouseButton button, Point client) {
  Log.push_back(std::string("down ") + NameOf(button) + " " + At(client));
}
void RecordingEvents::NativeMouseMove(Point client) { Log.push_back("move " + At(client)); }
void RecordingEvents::NativeMouseUp(MouseButton button, Point client) {
  Log.push_back(std::string("up ") + NameOf(button) + " " + At(client));
}
void RecordingEvents::NativeCloseRequested() { Log.push_back("close"); }

std::vector<std::string> RecordingEvents::Clicks() const {
  std::vector<std::string> clicks;
  for (const auto& entry : Log)
    if (entry.rfind("move ", 0) != 0) clicks.push_back(entry);
  return clicks;
}

bool RecordingEvents::Has(const std::string& entry) const {
  return std::find(Log.begin(), Log.end(), entry) != Log.end();
}

DesktopTest::DesktopTest() : FDesktop(std::make_unique<Win32Desktop>()) { GuiLoop::Clear(); }

DesktopTest::~DesktopTest() {
  for (HWND window : FMade) FDesktop->DestroyWindow(window);
  FDesktop.reset();
  GuiLoop::Clear();
}

HWND DesktopTest::MakeWindow(std::uint32_t style, std::uint32_t exStyle, Rect bounds, WindowEvents* events,
                             const std::string& className, const std::string& caption) {
  CreateParams params;
  params.ClassName = className;
  // A caption of its own by default, for finding it on the X side.
  params.Caption = caption.empty() ? "Test " + std::to_string(++FMadeCount) : caption;
  params.Style = style;
  params.ExStyle = exStyle;
  params.Bounds = bounds;
  HWND window = FDesktop->CreateWindowEx(params, events);
  EXPECT_NE(window, 0u);
  FMade.push_back(window);
  return window;
}

void DesktopTest::Activate(HWND window) {
  // Windows shows the window at once, X maps it a moment later: the pointer and the keyboard
  // reach it only then.
  wchar_t caption[128] = {};
  ::GetWindowTextW(ToNative(window), caption, 128);
  // A view, not the array itself: an array of wchar_t would pass as a BSTR, whose length is read
  // from before its first character.
  Xdotool("search --sync --onlyvisible --name \"^" + Narrow(std::wstring_view(caption)) + "$\" windowfocus --sync");
  ::SetForegroundWindow(ToNative(window));
  ::SetFocus(ToNative(window));
  PumpUntil([&] { return ::GetForegroundWindow() == ToNative(window); });
}

}  // namespace gk::test
