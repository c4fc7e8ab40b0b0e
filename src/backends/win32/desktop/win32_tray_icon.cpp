#include "backends/win32/desktop/win32_tray_icon.h"

#include <shellapi.h>

#include <stdexcept>

#include "backends/win32/desktop/form_windows.h"
#include "backends/win32/desktop/shielded.h"
#include "backends/win32/wide_text.h"

namespace gk::win32 {
namespace {

// The executable's first icon, else the system's application icon.
BOOL CALLBACK TakeFirstIcon(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR found) {
  *reinterpret_cast<HICON*>(found) = static_cast<HICON>(::LoadImageW(
      module, name, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  return FALSE;
}

HICON ProgramIcon() {
  HICON icon = nullptr;
  ::EnumResourceNamesW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, TakeFirstIcon,
                       reinterpret_cast<LONG_PTR>(&icon));
  return icon ? icon : ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512) /* IDI_APPLICATION */);
}

}  // namespace

Win32TrayIcon::Win32TrayIcon() {
  // The shell sends double-clicks only to a class that asks for them.
  EnsureHelperClass(kWindowClass, Procedure, CS_DBLCLKS);
  // A hidden top-level window: the shell's TaskbarCreated broadcast reaches only those.
  FWindow = ::CreateWindowExW(gk::WS_EX_TOOLWINDOW, kWindowClass, L"", gk::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
  if (!FWindow) throw std::runtime_error("the tray icon's window could not be made");
  ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FIcon = ProgramIcon();
  FTaskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
}

Win32TrayIcon::~Win32TrayIcon() {
  HideIcon();
  ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
  ::DestroyWindow(FWindow);
}

bool Win32TrayIcon::Notify(DWORD operation) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = FWindow;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = FIcon;
  FHint.copy(data.szTip, std::size(data.szTip) - 1);
  return ::Shell_NotifyIconW(operation, &data);
}

void Win32TrayIcon::ShowIcon(const std::string& hint) {
  FHint = Widen(hint);
  FWanted = true;
  if (FAdded)
    Notify(NIM_MODIFY);
  else
    FAdded = Notify(NIM_ADD);  // without a taskbar yet, TaskbarCreated adds it later
}

void Win32TrayIcon::HideIcon() {
  FWanted = false;
  if (FAdded) Notify(NIM_DELETE);
  FAdded = false;
}

void Win32TrayIcon::OnIconMessage(UINT mouseMessage) {
  switch (mouseMessage) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      if (FSwallowRelease) {
        FSwallowRelease = false;
        return;
      }
      const MouseButton button = mouseMessage == WM_LBUTTONUP   ? MouseButton::Left
                                 : mouseMessage == WM_RBUTTONUP ? MouseButton::Right
                                                                : MouseButton::Middle;
      if (OnClick) OnClick(button);
      return;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      FSwallowRelease = true;
      const MouseButton button = mouseMessage == WM_LBUTTONDBLCLK   ? MouseButton::Left
                                 : mouseMessage == WM_RBUTTONDBLCLK ? MouseButton::Right
                                                                    : MouseButton::Middle;
      if (OnDblClick) OnDblClick(button);
      return;
    }
    default:
      return;
  }
}

LRESULT CALLBACK Win32TrayIcon::Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Win32TrayIcon*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == kCallbackMessage && wParam == kIconId) {
    Shielded([&] { self->OnIconMessage(static_cast<UINT>(lParam)); });
    return 0;
  }
  if (self && message == self->FTaskbarCreated) {
    // A new taskbar knows no icons: the one the program shows goes in again.
    if (self->FWanted) self->FAdded = self->Notify(NIM_ADD);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace gk::win32
