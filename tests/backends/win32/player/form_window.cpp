/*
 * Creates real popup windows and routes their messages through one window procedure. The procedure
 * offers each message first to the hook registered for that window; one the hook handles ends
 * there, and the rest may paint the background or be recorded before the default handling. The
 * hooks live in a map shared by all forms, keyed by window handle.
 */
#include "form_window.h"

#include <map>

#include "backends/win32/window_messages.h"
#include "seam/window_system.h"

namespace gk::win32 {
namespace {
std::map<::HWND, WindowMessageHook*>& Hooks() {
  static std::map<::HWND, WindowMessageHook*> hooks;
  return hooks;
}
}  // namespace

// A null hook removes the window's entry; setting another replaces the earlier one.
void SetWindowMessageHook(::HWND window, WindowMessageHook* hook) {
  if (hook)
    Hooks()[window] = hook;
  else
    Hooks().erase(window);
}

}  // namespace gk::win32

namespace gk::test {
namespace {
constexpr wchar_t ClassName[] = L"GlimmerkitPlayerTestForm";
}

FormWindow::FormWindow(int left, int top, int width, int height, bool visible, std::uint32_t background)
    : FBackground(background) {
  // The static initialiser registers the class once per process, however many forms are made.
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &FormWindow::Procedure;
    windowClass.lpszClassName = ClassName;
    return ::RegisterClassW(&windowClass) != 0;
  }();
  (void)registered;
  FWindow = ::CreateWindowExW(WS_EX_TOPMOST, ClassName, L"form", WS_POPUP | WS_CLIPCHILDREN, left, top, width, height,
                              nullptr, nullptr, nullptr, this);
  if (visible) ::ShowWindow(FWindow, SW_SHOWNOACTIVATE);
  PumpMessages();
}

FormWindow::~FormWindow() { ::DestroyWindow(FWindow); }

LRESULT CALLBACK FormWindow::Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter is the FormWindow itself. Until it is stored here the user data is
  // zero, hence the null checks on self below.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto hook = win32::Hooks().find(window);
  LRESULT result = 0;
  if (hook != win32::Hooks().end() && hook->second->OnWindowMessage(window, message, wParam, lParam, result))
    return result;
  auto* self = reinterpret_cast<FormWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_ERASEBKGND) {
    RECT client;
    ::GetClientRect(window, &client);
    // The background is 0xRRGGBB while a COLORREF keeps red in the lowest byte, so 0xFF0000 is
    // taken apart into RGB(255, 0, 0).
    HBRUSH brush = ::CreateSolidBrush(
        RGB(self->FBackground >> 16 & 0xFF, self->FBackground >> 8 & 0xFF, self->FBackground & 0xFF));
    ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    ::DeleteObject(brush);
    return 1;
  }
  // The range covers presses, releases and double clicks of the left, right and middle buttons;
  // moves and the wheel fall outside it.
  if (self && message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) self->FMouseMessages.push_back(message);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void PumpMessages() {
  MSG message;
  // Later rounds catch messages that arrive just after the queue was first found empty.
  for (int round = 0; round < 3; ++round) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(1);
  }
}

}  // namespace gk::test
