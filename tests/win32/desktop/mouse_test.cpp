// The mouse over a form's window, and over a child window covering it (a player's own window),
// as the form hears it; the close button; the hook of what lives in a window.
#include "backends/win32/window_messages.h"
#include "desktop_test_support.h"

namespace gk::win32::test {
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
    return ::CreateWindowExW(0, kClass, L"", gk::WS_CHILD | gk::WS_VISIBLE, r.left, r.top, r.Width(), r.Height(), parent,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
};

std::string ScreenPoint(HWND window, Point client) {
  POINT p{client.x, client.y};
  ::ClientToScreen(ToNative(window), &p);
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Moves X's pointer into the window until the form hears it move: X may still be busy with the
// windows of the test before.
void PointInto(HWND window, RecordingEvents& events) {
  for (int i = 0; i < 20; ++i) {
    const std::size_t before = events.Log.size();
    Xdotool("mousemove " + ScreenPoint(window, {1 + i % 2, 1}));
    if (PumpUntil([&] { return events.Log.size() > before; }, 500)) return;
  }
}

// Clicks with X's pointer at a point of the window's client area.
void ClickAt(HWND window, Point client, int xButton) {
  Xdotool("mousemove " + ScreenPoint(window, client) + " click " + std::to_string(xButton));
}

TEST_F(MouseTest, ButtonsReachTheFormInClientCoordinates) {
  struct Case {
    int xButton;
    const char* name;
  };
  RecordingEvents events;
  HWND form = MakeWindow(WS_POPUP | WS_VISIBLE, 0, kFormBounds, &events);
  Activate(form);
  PointInto(form, events);
  for (const Case c : {Case{1, "L"}, Case{3, "R"}, Case{2, "M"}}) {
    events.Log.clear();
    ClickAt(form, {40, 30}, c.xButton);
    const std::string up = std::string("up ") + c.name + " 40,30";
    ASSERT_TRUE(PumpUntil([&] { return events.Has(up); })) << c.name;
    EXPECT_EQ(events.Clicks(), (std::vector<std::string>{std::string("down ") + c.name + " 40,30", up}));
  }
  events.Log.clear();
  ClickAt(form, {60, 50}, 1);  // the pointer moves there first
  ASSERT_TRUE(PumpUntil([&] { return events.Has("up L 60,50"); }));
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
  PointInto(form, events);
  events.Log.clear();

  ClickAt(FromNative(child), {5, 7}, 1);
  ASSERT_TRUE(PumpUntil([&] { return events.Has("up L 25,17"); }));
  EXPECT_EQ(events.Clicks(), (std::vector<std::string>{"down L 25,17", "up L 25,17"}));
  EXPECT_EQ(childSeen, std::vector<std::string>{"child down 5,7"});

  events.Log.clear();
  ClickAt(FromNative(grandchild), {2, 3}, 3);
  ASSERT_TRUE(PumpUntil([&] { return events.Has("up R 52,53"); }));
  EXPECT_EQ(events.Clicks(), (std::vector<std::string>{"down R 52,53", "up R 52,53"}));
  ChildWindow::Seen = nullptr;
}

// While the form holds the capture, the mouse outside it still reaches it.
TEST_F(MouseTest, TheCaptureBringsMovesFromOutside) {
  RecordingEvents events;
  HWND form = MakeWindow(WS_POPUP | WS_VISIBLE, 0, kFormBounds, &events);
  Activate(form);
  PointInto(form, events);
  Xdotool("mousemove 150 150 mousedown 1");
  ASSERT_TRUE(PumpUntil([&] { return events.Has("down L 50,50"); }));
  FDesktop->SetCapture(form);
  Xdotool("mousemove 50 60 mouseup 1");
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
}  // namespace gk::win32::test
