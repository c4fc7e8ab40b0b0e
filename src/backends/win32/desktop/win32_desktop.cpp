#include "backends/win32/desktop/win32_desktop.h"

#include <stdexcept>

#include "backends/win32/wide_text.h"
#include "backends/win32/desktop/win32_shell.h"
#include "backends/win32/desktop/win32_tray_icon.h"
#include "seam/gui_loop.h"

namespace gk::win32 {
namespace {

constexpr wchar_t kMenuOwnerClass[] = L"GlimmerkitMenuOwner";

Rect RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

Win32Desktop::Win32Desktop() {
  GuiLoop::BindToCurrentThread();
  FChildMouseHook = InstallChildMouseHook();
  EnsureHelperClass(kMenuOwnerClass, ::DefWindowProcW);
  FMenuOwner = ::CreateWindowExW(gk::WS_EX_TOOLWINDOW, kMenuOwnerClass, L"", gk::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  if (!FMenuOwner) throw std::runtime_error("the menus' owner window could not be made");
}

Win32Desktop::~Win32Desktop() {
  // Windows the forms left behind go now, while their records can still be let go of.
  std::vector<::HWND> left;
  for (const auto& [window, record] : FWindows) left.push_back(window);
  for (::HWND window : left) ::DestroyWindow(window);
  ::DestroyWindow(FMenuOwner);
  if (FChildMouseHook) ::UnhookWindowsHookEx(FChildMouseHook);
}

void Win32Desktop::Forget(::HWND window) { FWindows.erase(window); }

// ---- Windows ----

HWND Win32Desktop::CreateWindowEx(const CreateParams& params, WindowEvents* events) {
  std::wstring className = Widen(params.ClassName);
  if (className.empty() || !EnsureFormClass(className)) {
    className = kDefaultFormClass;
    EnsureFormClass(className);
  }
  auto record = std::make_unique<FormWindow>();
  record->Events = events;
  record->OnDestroyed = [this](::HWND window) { Forget(window); };
  const Rect& b = params.Bounds;
  // For a child window WndParent is its parent, for a top-level one its owner: Windows reads it so.
  ::HWND window = ::CreateWindowExW(params.ExStyle, className.c_str(), Widen(params.Caption).c_str(), params.Style,
                                    b.left, b.top, b.Width(), b.Height(), ToNative(params.WndParent), nullptr,
                                    ::GetModuleHandleW(nullptr), record.get());
  if (!window) return 0;
  FWindows[window] = std::move(record);
  return FromNative(window);
}

void Win32Desktop::DestroyWindow(HWND window) { ::DestroyWindow(ToNative(window)); }

bool Win32Desktop::IsWindow(HWND window) { return window != 0 && ::IsWindow(ToNative(window)); }

std::int32_t Win32Desktop::GetWindowLong(HWND window, int index) {
  return static_cast<std::int32_t>(::GetWindowLongW(ToNative(window), index));
}

std::int32_t Win32Desktop::SetWindowLong(HWND window, int index, std::int32_t value) {
  return static_cast<std::int32_t>(::SetWindowLongW(ToNative(window), index, value));
}

bool Win32Desktop::SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  return ::SetWindowPos(ToNative(window), ToNative(insertAfter), x, y, cx, cy, flags);
}

bool Win32Desktop::ShowWindow(HWND window, int command) { return ::ShowWindow(ToNative(window), command); }

bool Win32Desktop::IsWindowVisible(HWND window) { return ::IsWindowVisible(ToNative(window)); }

bool Win32Desktop::RedrawWindow(HWND window, unsigned flags) {
  return ::RedrawWindow(ToNative(window), nullptr, nullptr, flags);
}

HWND Win32Desktop::SetParent(HWND window, HWND parent) {
  return FromNative(::SetParent(ToNative(window), ToNative(parent)));
}

HWND Win32Desktop::GetParent(HWND window) { return FromNative(::GetParent(ToNative(window))); }

HWND Win32Desktop::FindWindow(const std::string& className, const std::string& title) {
  const std::wstring wideClass = Widen(className), wideTitle = Widen(title);
  return FromNative(
      ::FindWindowW(className.empty() ? nullptr : wideClass.c_str(), title.empty() ? nullptr : wideTitle.c_str()));
}

HWND Win32Desktop::GetDesktopWindow() { return FromNative(::GetDesktopWindow()); }

bool Win32Desktop::SetWindowText(HWND window, const std::string& text) {
  return ::SetWindowTextW(ToNative(window), Widen(text).c_str());
}

Rect Win32Desktop::GetWindowRect(HWND window) {
  RECT r{};
  ::GetWindowRect(ToNative(window), &r);
  return RectOf(r);
}

Rect Win32Desktop::AdjustWindowRectEx(Rect client, std::uint32_t style, std::uint32_t exStyle) {
  RECT r{client.left, client.top, client.right, client.bottom};
  ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return RectOf(r);
}

HWND Win32Desktop::SetCapture(HWND window) { return FromNative(::SetCapture(ToNative(window))); }

bool Win32Desktop::ReleaseCapture() { return ::ReleaseCapture(); }

HWND Win32Desktop::GetCapture() { return FromNative(::GetCapture()); }

Point Win32Desktop::GetCursorPos() {
  POINT p{};
  ::GetCursorPos(&p);
  return {p.x, p.y};
}

// ---- Menus ----

void Win32Desktop::TrackPopupMenu(const std::vector<std::string>& captions, Point at,
                                  std::function<void(std::size_t)> choose) {
  HMENU menu = ::CreatePopupMenu();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (captions[i] == "-")
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else
      ::AppendMenuW(menu, MF_STRING, i + 1, Widen(captions[i]).c_str());  // 0 is "nothing chosen"
  }
  // A menu of a window that is not in the foreground does not close when the user clicks
  // elsewhere; and the message posted afterwards lets its owner's next menu open at once.
  ::SetForegroundWindow(FMenuOwner);
  const UINT chosen =
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, FMenuOwner, nullptr);
  ::PostMessageW(FMenuOwner, WM_NULL, 0, 0);
  ::DestroyMenu(menu);
  if (chosen > 0) choose(chosen - 1);
}

// ---- Hotkeys ----

std::uint16_t Win32Desktop::GlobalAddAtom(const std::string& name) { return ::GlobalAddAtomW(Widen(name).c_str()); }

void Win32Desktop::GlobalDeleteAtom(std::uint16_t atom) { ::GlobalDeleteAtom(atom); }

bool Win32Desktop::RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) {
  return ::RegisterHotKey(ToNative(window), id, modifiers, virtualKey);
}

bool Win32Desktop::UnregisterHotKey(HWND window, int id) { return ::UnregisterHotKey(ToNative(window), id); }

// ---- Metrics ----

int Win32Desktop::GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

Rect Win32Desktop::GetWorkArea() {
  RECT r{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return RectOf(r);
}

// ---- Tray icon and shell ----

std::unique_ptr<TrayIconBackend> Win32Desktop::CreateTrayIcon() { return std::make_unique<Win32TrayIcon>(); }

std::string Win32Desktop::BrowserCommand() { return HttpOpenCommand(); }

int Win32Desktop::ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show) {
  return ShellExecuteOpen(file, params, show);
}

void Win32Desktop::ShowMessageBox(const std::string& text, const std::string& caption) { MessageBoxOk(text, caption); }

// ---- The loop ----

void Win32Desktop::RunMessageLoop(const std::function<bool()>& done) {
  MSG msg{};
  while (!done()) {
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace gk::win32
