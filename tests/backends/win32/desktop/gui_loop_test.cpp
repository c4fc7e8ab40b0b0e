// Work handed to the GUI thread from other threads runs from the Windows message loops: the
// program's own and a modal one (a message box); the message box itself.
#include <thread>

#include "backends/win32/wide_text.h"
#include "desktop_test_support.h"
#include "seam/gui_loop.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using GuiLoopTest = DesktopTest;

TEST_F(GuiLoopTest, WorkFromAnotherThreadRunsOnTheGuiThread) {
  const DWORD guiThread = ::GetCurrentThreadId();
  int ran = 0;
  bool elsewhere = false;
  int synchronized = 0;
  bool done = false;
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i)
      GuiLoop::Post([&] {
        ++ran;
        elsewhere = elsewhere || ::GetCurrentThreadId() != guiThread;
      });
    GuiLoop::Synchronize([&] { synchronized = ran; });  // waits until it has run
    GuiLoop::Post([&] { done = true; });
  });
  FDesktop->RunMessageLoop([&] { return done; });
  worker.join();
  EXPECT_EQ(ran, 200);
  EXPECT_EQ(synchronized, 200);
  EXPECT_FALSE(elsewhere);
}

// The texts of a message box: its caption and its static texts.
std::vector<std::wstring> TextsOf(::HWND box) {
  std::vector<std::wstring> texts;
  wchar_t text[256] = {};
  ::GetWindowTextW(box, text, 256);
  texts.push_back(text);
  for (::HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    wchar_t className[32] = {};
    ::GetClassNameW(c, className, 32);
    if (std::wstring(className) != L"Static") continue;
    ::GetWindowTextW(c, text, 256);
    if (text[0]) texts.push_back(text);
  }
  return texts;
}

// While the box is open its own loop runs: work queued from a thread runs there and closes it.
TEST_F(GuiLoopTest, AMessageBoxShowsUnicodeTextAndQueuedWorkRunsWhileItIsOpen) {
  const std::string caption = "zorb";
  const std::string text = "\xe6\x89\x93\xe5\xbc\x80\xe7\xbd\x91\xe9\xa1\xb5\xe5\xa4\xb1\xe8\xb4\xa5\xef\xbc\x81";
  std::vector<std::wstring> seen;
  bool closed = false;
  std::thread user([&] {
    ::HWND box = nullptr;
    for (int i = 0; i < 500 && !box; ++i) {
      ::Sleep(20);
      box = ::FindWindowW(L"#32770", L"zorb");
    }
    GuiLoop::Post([&, box] {
      seen = TextsOf(box);
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      closed = true;
    });
  });
  FDesktop->ShowMessageBox(text, caption);
  user.join();
  EXPECT_TRUE(closed);
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"zorb", Widen(text)}));
}

}  // namespace
}  // namespace gk::test
