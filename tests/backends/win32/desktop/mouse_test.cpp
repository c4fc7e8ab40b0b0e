// The mouse over a form's window, and over a child window covering it (a player's own window),
// as the form hears it; the close button; the hook of what lives in a window.
#include "backends/win32/window_messages.h"
#include "desktop_test_support.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using MouseTest = DesktopTest;

constexpr Rect kFormBounds{100, 100, 400, 300};

// A child window of the test's own class that writes down the messages it is given.
struct ChildWindow {
  static constexpr wchar_t kClass[] = L"GlimmerkitTestChild";
  static inline std::vector<std::string>* Seen = nullptr;

  static LRESULT CALLBACK Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Seen && message == WM_LBUTTONDOWN)
      Seen->push_back("child down " + std::to_string(static_cast<short>(LOWORD(lParam))) + "," +
                      std::to_string(static_cast<short>(HIWORD(lParam))));
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  static ::HWND Make(::HWND parent, Rect r) {
    EnsureHelperClass(kClass, Procedure);
    return ::CreateWindowExW(0, kClass, L"", gk::WS_CHILD | gk::WS_VISIBLE, r.left, r.top, r.Width(), r.Height(),
                             parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
};

// The user's hand on the mouse, through the system's input queue: hit-testing, the capture and
// the GUI thread's queue as for real input, with no window manager in between (X's, under Wine,
// now and then drops a click on a window it has just taken on).
POINT ScreenPoint(HWND window, Point client) {
  POINT p{client.x, client.y};
  ::ClientToScreen(ToNative(window), &p);
  return p;
}

void Press(DWORD flag) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flag;
  ::SendInput(1, &input, sizeof(input));
}

struct ButtonFlags {
  DWORD down, up;
};
constexpr ButtonFlags kLeft{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
constexpr ButtonFlags kRight{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};
constexpr ButtonFlags kMiddle{MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP};

// Moves the pointer to a point of the window's client area and clicks there.
void ClickAt(HWND window, Point client, ButtonFlags button) {
  const POINT p = ScreenPoint(window, client);
  ::SetCursorPos(p.x, p.y);
  Press(button.down);
  Press(button.up);
}

// Clicks until the form hears the release (expected), clearing what it heard before each try:
// Wine, busy with a window it has just shown and activated, now and then drops a click on the
// way. What the form heard of the last click stays in events.
bool ClickUntilHeard(HWND window, Point client, ButtonFlags button, RecordingEvents& events,
                     const std::string& release) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    events.Log.clear();
    ClickAt(window, client, button);
    if (PumpUntil([&] { return events.Has(release); }, 2000)) return true;
  }
  return false;
}

TEST_F(MouseTest, ButtonsReachTheFormInClientCoordinates) {
  struct Case {
    ButtonFlags button;
    const char* name;
  };
  RecordingEvents events;
  HWND form = MakeWindow(WS_POPUP | WS_VISIBLE, 0, kFormBounds, &events);
  Activate(form);
  for (const Case c : {Case{kLeft, "L"}, Case{kRight, "R"}, Case{kMiddle, "M"}}) {
    const std::string up = std::string("up ") + c.name + " 40,30";
    ASSERT_TRUE(ClickUntilHeard(form, {40, 30}, c.button, events, up)) << c.name;
    EXPECT_EQ(events.Clicks(), (std::vector<std::string>{std::string("down ") + c.name + " 40,30", up}));
  }
  ASSERT_TRUE(ClickUntilHeard(form, {60, 50}, kLeft, events, "up L 60,50"));  // the pointer moves there first
  EXPECT_TRUE(events.Has("move 60,50"));
}

TEST_F(MouseTest, ChildWindowsPassTheMouseToTheirFormAndStillGetIt) {
  RecordingEvents events;
  std::vector<std::string> childSeen;
  ChildWindow::Seen = &childSeen;
  HWND form = MakeWindow(WS_POPUP | WS_VISIBLE, 0, kFormBounds, &events);
  ::HWND child = ChildWindow::Make(ToNative(form), {20, 10, 220, 160});
  ::HWND grandchild = ChildWindow::Make(child, {30, 40, 80, 90});
  Activate(form);

  ASSERT_TRUE(ClickUntilHeard(FromNative(child), {5, 7}, kLeft, events, "up L 25,17"));
  EXPECT_EQ(events.Clicks(), (std::vector<std::string>{"down L 25,17", "up L 25,17"}));
  ASSERT_FALSE(childSeen.empty());
  EXPECT_EQ(childSeen.back(), "child down 5,7");

  ASSERT_TRUE(ClickUntilHeard(FromNative(grandchild), {2, 3}, kRight, events, "up R 52,53"));
  EXPECT_EQ(events.Clicks(), (std::vector<std::string>{"down R 52,53", "up R 52,53"}));
  ChildWindow::Seen = nullptr;
}

// While the form holds the capture, the mouse outside it still reaches it.
TEST_F(MouseTest, TheCaptureBringsMovesFromOutside) {
  RecordingEvents events;
  HWND form = MakeWindow(WS_POPUP | WS_VISIBLE, 0, kFormBounds, &events);
  Activate(form);
  ::SetCursorPos(150, 150);
  for (int attempt = 0; attempt < 5 && !events.Has("down L 50,50"); ++attempt) {
    Press(MOUSEEVENTF_LEFTDOWN);  // again if Wine dropped it (see ClickUntilHeard)
    if (PumpUntil([&] { return events.Has("down L 50,50"); }, 2000)) break;
    Press(MOUSEEVENTF_LEFTUP);
  }
  ASSERT_TRUE(events.Has("down L 50,50"));
  FDesktop->SetCapture(form);
  ::SetCursorPos(50, 60);
  Press(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return events.Has("up L -50,-40"); }));
  EXPECT_TRUE(events.Has("move -50,-40"));
  FDesktop->ReleaseCapture();
}

TEST_F(MouseTest, TheCloseButtonAsksTheFormAndLeavesTheWindow) {
  RecordingEvents events;
  HWND form = MakeWindow(WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, kFormBounds, &events);
  ::PostMessageW(ToNative(form), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(PumpUntil([&] { return events.Has("close"); }));
  EXPECT_TRUE(FDesktop->IsWindow(form));
}

// A windowless control answers the messages it takes; the rest go on to the form.
class TakingHook : public WindowMessageHook {
 public:
  bool OnWindowMessage(::HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override {
    Seen.push_back(message);
    result = 7;
    return message == WM_RBUTTONDOWN;
  }
  std::vector<UINT> Seen;
};

TEST_F(MouseTest, TheWindowsHookSeesMessagesFirst) {
  RecordingEvents events;
  TakingHook hook;
  HWND form = MakeWindow(WS_POPUP | WS_VISIBLE, 0, kFormBounds, &events);
  SetWindowMessageHook(ToNative(form), &hook);
  EXPECT_EQ(::SendMessageW(ToNative(form), WM_RBUTTONDOWN, 0, MAKELPARAM(3, 4)), 7);
  EXPECT_EQ(::SendMessageW(ToNative(form), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 6)), 0);
  EXPECT_EQ(events.Clicks(), std::vector<std::string>{"down L 5,6"});
  EXPECT_NE(std::find(hook.Seen.begin(), hook.Seen.end(), UINT{WM_LBUTTONDOWN}), hook.Seen.end());

  SetWindowMessageHook(ToNative(form), nullptr);
  ::SendMessageW(ToNative(form), WM_RBUTTONDOWN, 0, MAKELPARAM(3, 4));
  EXPECT_EQ(events.Clicks(), (std::vector<std::string>{"down L 5,6", "down R 3,4"}));
}

}  // namespace
}  // namespace gk::test
