// Windows made through the desktop, read back with the Win32 API: styles, bands, sizes, parents,
// text, capture and the display's metrics.
#include "desktop_test_support.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using WindowTest = DesktopTest;

constexpr std::uint32_t kSizeable = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

TEST_F(WindowTest, StylesAsCreatedAndChangedReadBack) {
  struct Case {
    std::uint32_t style, exStyle;
  };
  const Case cases[] = {
      {WS_POPUP, 0},
      {WS_POPUP, WS_EX_TOOLWINDOW},
      {WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_LAYERED},
      {kSizeable | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_APPWINDOW},
      {WS_POPUP, WS_EX_TOPMOST},
  };
  for (const Case& c : cases) {
    HWND w = MakeWindow(c.style, c.exStyle, {10, 10, 110, 110});
    // Windows may add bits of its own (a frame's edge); the ones asked for are there.
    EXPECT_EQ(static_cast<std::uint32_t>(FDesktop->GetWindowLong(w, GWL_STYLE)) & c.style, c.style);
    EXPECT_EQ(static_cast<std::uint32_t>(FDesktop->GetWindowLong(w, GWL_EXSTYLE)) & c.exStyle, c.exStyle);
    EXPECT_EQ(static_cast<std::uint32_t>(::GetWindowLongW(ToNative(w), GWL_EXSTYLE)) & c.exStyle, c.exStyle);
  }

  HWND w = MakeWindow(WS_POPUP, 0, {10, 10, 110, 110});
  const std::int32_t before = FDesktop->GetWindowLong(w, GWL_EXSTYLE);
  EXPECT_EQ(FDesktop->SetWindowLong(w, GWL_EXSTYLE, before | WS_EX_LAYERED | WS_EX_TOOLWINDOW), before);
  EXPECT_EQ(static_cast<std::uint32_t>(::GetWindowLongW(ToNative(w), GWL_EXSTYLE)) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW),
            WS_EX_LAYERED | WS_EX_TOOLWINDOW);
}

// The band is the topmost flag; the place in the z-order is the native one.
TEST_F(WindowTest, BandsFollowSetWindowPos) {
  HWND front = MakeWindow(WS_POPUP | WS_VISIBLE, 0, {20, 20, 120, 120});
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, {40, 40, 140, 140});
  auto topmost = [&] { return (::GetWindowLongW(ToNative(w), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  constexpr unsigned kInPlace = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;

  ASSERT_TRUE(FDesktop->SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, kInPlace));
  EXPECT_TRUE(topmost());
  EXPECT_EQ(FDesktop->GetWindowRect(w), (Rect{40, 40, 140, 140}));  // not moved or resized

  ASSERT_TRUE(FDesktop->SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, kInPlace));
  EXPECT_FALSE(topmost());

  ASSERT_TRUE(FDesktop->SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, kInPlace));
  EXPECT_FALSE(topmost());
  // Below the other window: it comes after it in the z-order.
  bool below = false;
  for (::HWND next = ::GetWindow(ToNative(front), GW_HWNDNEXT); next; next = ::GetWindow(next, GW_HWNDNEXT))
    below = below || next == ToNative(w);
  EXPECT_TRUE(below);
}

TEST_F(WindowTest, OuterBoundsHoldTheFrameAroundTheClientArea) {
  struct Case {
    std::uint32_t style;
    bool framed;
  };
  for (const Case& c : {Case{WS_POPUP, false}, Case{kSizeable, true}}) {
    const Rect outer = FDesktop->AdjustWindowRectEx({0, 0, 300, 200}, c.style, 0);
    EXPECT_EQ(outer.Width() > 300, c.framed);
    HWND w = MakeWindow(c.style | WS_VISIBLE, 0, {50, 60, 50 + outer.Width(), 60 + outer.Height()});
    RECT client{};
    ::GetClientRect(ToNative(w), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(FDesktop->GetWindowRect(w), (Rect{50, 60, 50 + outer.Width(), 60 + outer.Height()}));

    ASSERT_TRUE(FDesktop->SetWindowPos(w, HWND_TOP, 70, 80, outer.Width() + 10, outer.Height() + 20,
                                       SWP_NOZORDER | SWP_NOACTIVATE));
    ::GetClientRect(ToNative(w), &client);
    EXPECT_EQ(client.right, 310);
    EXPECT_EQ(client.bottom, 220);
    EXPECT_EQ(FDesktop->GetWindowRect(w).left, 70);
  }
}

// What the desktop-pinning commands do: the shell's desktop window is found by its class and
// our window goes inside it; later it is a child of the desktop window itself.
TEST_F(WindowTest, SetParentIntoAShellWindowAndBack) {
  HWND shell = MakeWindow(WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, {0, 0, 400, 300}, nullptr, "Progman", "");
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_LAYERED, {30, 30, 130, 130});
  ASSERT_EQ(FDesktop->FindWindow("Progman", ""), shell);

  EXPECT_EQ(FDesktop->SetParent(w, shell), FDesktop->GetDesktopWindow());
  EXPECT_EQ(FromNative(::GetAncestor(ToNative(w), GA_PARENT)), shell);
  EXPECT_EQ(FDesktop->SetParent(w, 0), shell);
  EXPECT_EQ(FromNative(::GetAncestor(ToNative(w), GA_PARENT)), FDesktop->GetDesktopWindow());

  // A form given the desktop window as its parent window is made as the desktop's child.
  CreateParams params;
  params.ClassName = "TTransparentFlashForm";
  params.Style = WS_CHILD | WS_CLIPCHILDREN;
  params.Bounds = {5, 5, 105, 105};
  params.WndParent = FDesktop->GetDesktopWindow();
  HWND child = FDesktop->CreateWindowEx(params, nullptr);
  FMade.push_back(child);
  ASSERT_TRUE(FDesktop->IsWindow(child));
  EXPECT_EQ(FromNative(::GetAncestor(ToNative(child), GA_PARENT)), FDesktop->GetDesktopWindow());
  EXPECT_EQ(FDesktop->GetWindowRect(FDesktop->GetDesktopWindow()).Width(), FDesktop->GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(WindowTest, CaptionsAreUnicodeAndFindWindowFindsThem) {
  const std::string caption = "Vantok \xe8\x93\x9d\xe9\x9b\x80";  // "Vantok 蓝雀"
  HWND w = MakeWindow(WS_POPUP, 0, {0, 0, 50, 50}, nullptr, "TMainForm", caption);
  wchar_t text[64] = {};
  ::GetWindowTextW(ToNative(w), text, 64);
  EXPECT_EQ(std::wstring(text), L"Vantok \x84dd\x96c0");
  EXPECT_EQ(FDesktop->FindWindow("TMainForm", caption), w);
  EXPECT_EQ(FDesktop->FindWindow("", caption), w);
  EXPECT_EQ(FDesktop->FindWindow("TMainForm", "other"), 0u);

  ASSERT_TRUE(FDesktop->SetWindowText(w, "zorb"));
  EXPECT_EQ(FDesktop->FindWindow("TMainForm", "zorb"), w);
  // The application's own class name: a window class of the name is registered on first use.
  wchar_t className[64] = {};
  ::GetClassNameW(ToNative(w), className, 64);
  EXPECT_EQ(std::wstring(className), L"TMainForm");
}

TEST_F(WindowTest, DestroyedWindowsAreGoneAndShownOnesVisible) {
  HWND w = MakeWindow(WS_POPUP, 0, {0, 0, 50, 50});
  EXPECT_FALSE(FDesktop->IsWindowVisible(w));
  EXPECT_FALSE(FDesktop->ShowWindow(w, SW_SHOW));  // it was hidden
  EXPECT_TRUE(FDesktop->IsWindowVisible(w));
  EXPECT_TRUE(FDesktop->RedrawWindow(w, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME));
  EXPECT_TRUE(FDesktop->ShowWindow(w, SW_HIDE));
  FDesktop->DestroyWindow(w);
  EXPECT_FALSE(FDesktop->IsWindow(w));
  EXPECT_FALSE(FDesktop->IsWindow(0));
}

TEST_F(WindowTest, CaptureIsTakenAndReleased) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, {0, 0, 50, 50});
  EXPECT_EQ(FDesktop->GetCapture(), 0u);
  EXPECT_EQ(FDesktop->SetCapture(w), 0u);
  EXPECT_EQ(FDesktop->GetCapture(), w);
  EXPECT_EQ(FromNative(::GetCapture()), w);
  EXPECT_TRUE(FDesktop->ReleaseCapture());
  EXPECT_EQ(FDesktop->GetCapture(), 0u);
}

// scripts/with-display makes a 1280 x 1024 screen with no panel.
TEST_F(WindowTest, ScreenAndWorkArea) {
  EXPECT_EQ(FDesktop->GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(FDesktop->GetSystemMetrics(SM_CYSCREEN), 1024);
  const Rect work = FDesktop->GetWorkArea();
  EXPECT_GT(work.Width(), 0);
  EXPECT_LE(work.Width(), 1280);
  EXPECT_GT(work.Height(), 0);
  EXPECT_LE(work.Height(), 1024);
}

}  // namespace
}  // namespace gk::test
