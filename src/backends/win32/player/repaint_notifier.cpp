#include "backends/win32/player/repaint_notifier.h"

namespace gk::win32 {
namespace {

constexpr UINT RepaintMessage = WM_APP + 1;
constexpr wchar_t ClassName[] = L"GlimmerkitPlayerRepaint";

void RegisterClassOnce(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ClassName;
    return ::RegisterClassW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

RepaintNotifier::RepaintNotifier(std::function<void()> repaint) : FRepaint(std::move(repaint)) {
  RegisterClassOnce(&RepaintNotifier::Procedure);
  FWindow =
      ::CreateWindowExW(0, ClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

RepaintNotifier::~RepaintNotifier() {
  if (FWindow) ::DestroyWindow(FWindow);
}

void RepaintNotifier::Request() {
  if (FPosted || !FWindow) return;
  FPosted = ::PostMessageW(FWindow, RepaintMessage, 0, 0) != FALSE;
}

LRESULT CALLBACK RepaintNotifier::Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != RepaintMessage) return ::DefWindowProcW(window, message, wParam, lParam);
  auto* notifier = reinterpret_cast<RepaintNotifier*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (notifier) {
    notifier->FPosted = false;
    notifier->FRepaint();
  }
  return 0;
}

}  // namespace gk::win32
