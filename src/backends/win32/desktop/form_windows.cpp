#include "backends/win32/desktop/form_windows.h"

#include <utility>

#include "backends/win32/desktop/shielded.h"
#include "forms/form.h"
#include "seam/global_hotkeys.h"

namespace gk::win32 {
namespace {

constexpr wchar_t kRecordProperty[] = L"Glimmerkit.FormWindow";

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_XBUTTONDOWN && message <= WM_XBUTTONDBLCLK);
}

// Left, right, and every other button as the middle one.
MouseButton ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return MouseButton::Left;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return MouseButton::Right;
    default:
      return MouseButton::Middle;
  }
}

Point PointOf(LPARAM lParam) {
  // Signed: with the capture held the cursor may be left of or above the client area.
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// A mouse message at a point of the window's client area, told to the form. A double-click
// message stands for the second press of a double-click.
void ReportMouse(WindowEvents& events, UINT message, Point client) {
  switch (message) {
    case WM_MOUSEMOVE:
      events.NativeMouseMove(client);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
      events.NativeMouseDown(ButtonOf(message), client);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
      events.NativeMouseUp(ButtonOf(message), client);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK FormWindowProcedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    if (create->lpCreateParams) ::SetPropW(window, kRecordProperty, create->lpCreateParams);
  }
  FormWindow* record = FormWindowOf(window);
  if (!record) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::RemovePropW(window, kRecordProperty);
    // Taken out first: the keeper lets go of the record, and so of this function, in the call.
    const auto onDestroyed = std::move(record->OnDestroyed);
    if (onDestroyed) onDestroyed(window);
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  if (record->Hook) {
    LRESULT result = 0;
    if (record->Hook->OnWindowMessage(window, message, wParam, lParam, result)) return result;
  }
  if (IsMouseMessage(message)) {
    if (WindowEvents* events = record->Events) Shielded([&] { ReportMouse(*events, message, PointOf(lParam)); });
    return message >= WM_XBUTTONDOWN ? TRUE : 0;
  }
  switch (message) {
    case WM_CLOSE:
      // The form decides whether and when its window goes.
      if (WindowEvents* events = record->Events) Shielded([&] { events->NativeCloseRequested(); });
      return 0;
    case gk::WM_HOTKEY:
      Shielded([&] { gk::PostMessage(FromNative(window), gk::WM_HOTKEY, static_cast<std::uintptr_t>(wParam)); });
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

// The form window a child window sits in: its nearest ancestor made for a form.
::HWND FormAbove(::HWND child) {
  for (::HWND up = ::GetAncestor(child, GA_PARENT); up; up = ::GetAncestor(up, GA_PARENT))
    if (FormWindowOf(up)) return up;
  return nullptr;
}

LRESULT CALLBACK ChildMouseHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->hwnd && IsMouseMessage(msg->message) &&
      !FormWindowOf(msg->hwnd)) {
    if (::HWND form = FormAbove(msg->hwnd)) {
      POINT p{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
      ::MapWindowPoints(msg->hwnd, form, &p, 1);
      if (WindowEvents* events = FormWindowOf(form)->Events)
        Shielded([&] { ReportMouse(*events, msg->message, {static_cast<int>(p.x), static_cast<int>(p.y)}); });
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

FormWindow* FormWindowOf(::HWND window) {
  return window ? static_cast<FormWindow*>(::GetPropW(window, kRecordProperty)) : nullptr;
}

void SetWindowMessageHook(::HWND window, WindowMessageHook* hook) {
  if (FormWindow* record = FormWindowOf(window)) record->Hook = hook;
}

bool EnsureFormClass(const std::wstring& name) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (::GetClassInfoExW(instance, name.c_str(), &existing)) return existing.lpfnWndProc == FormWindowProcedure;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FormWindowProcedure;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));  // a form's colour
  wc.lpszClassName = name.c_str();
  return ::RegisterClassExW(&wc) != 0;
}

void EnsureHelperClass(const wchar_t* name, WNDPROC procedure, UINT style) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (::GetClassInfoExW(instance, name, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.lpszClassName = name;
  ::RegisterClassExW(&wc);
}

HHOOK InstallChildMouseHook() {
  return ::SetWindowsHookExW(WH_GETMESSAGE, ChildMouseHook, nullptr, ::GetCurrentThreadId());
}

}  // namespace gk::win32
