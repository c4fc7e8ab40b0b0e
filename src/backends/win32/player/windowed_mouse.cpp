#include "backends/win32/player/windowed_mouse.h"

namespace gk::win32 {
namespace {

constexpr wchar_t OwnerProperty[] = L"GlimmerkitWindowedMouse";

bool PassedOn(UINT message) {
  return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK);
}

}  // namespace

WindowedMouse::WindowedMouse(::HWND controlWindow) : FWindow(controlWindow) {
  ::SetPropW(FWindow, OwnerProperty, this);
  FPrevious = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowedMouse::Procedure)));
}

WindowedMouse::~WindowedMouse() {
  if (!::IsWindow(FWindow)) return;
  ::SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevious));
  ::RemovePropW(FWindow, OwnerProperty);
}

LRESULT CALLBACK WindowedMouse::Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<WindowedMouse*>(::GetPropW(window, OwnerProperty));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  // The control's handling may end this forwarding (its player closed by a click): nothing of self
  // is used after it.
  LRESULT result = ::CallWindowProcW(self->FPrevious, window, message, wParam, lParam);
  ::HWND form = ::GetParent(window);
  if (form && PassedOn(message)) {
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::MapWindowPoints(window, form, &at, 1);
    ::SendMessageW(form, message, wParam, MAKELPARAM(at.x, at.y));
  }
  return result;
}

}  // namespace gk::win32
