#pragma once
// The Windows desktop: the seam's window primitives are the real Win32 calls, with styles,
// z-order bands, owners and parents passed straight through (gk::HWND <-> ::HWND by
// FromNative/ToNative, text UTF-8 <-> UTF-16). The forms' windows report their mouse and close
// button to the form (form_windows.h); the tray icon is Shell_NotifyIconW, menus are
// TrackPopupMenu, hotkeys RegisterHotKey, and work queued for the GUI thread runs from the
// message loop. The thread that makes the desktop is the GUI thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/desktop/form_windows.h"
#include "backends/win32/desktop/gui_waker.h"
#include "backends/win32/win32_api.h"
#include "seam/global_hotkeys.h"
#include "seam/shell.h"
#include "seam/system_metrics.h"
#include "seam/tray_icon_backend.h"
#include "seam/window_system.h"

namespace gk::win32 {

class Win32Desktop : public NativeWindows, public PopupMenus, public GlobalHotkeys, public SystemMetrics {
 public:
  // Binds the GUI loop to the calling thread and becomes its waker.
  Win32Desktop();
  ~Win32Desktop() override;
  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  // ---- NativeWindows ----
  HWND CreateWindowEx(const CreateParams& params, WindowEvents* events) override;
  void DestroyWindow(HWND window) override;
  bool IsWindow(HWND window) override;
  std::int32_t GetWindowLong(HWND window, int index) override;
  std::int32_t SetWindowLong(HWND window, int index, std::int32_t value) override;
  bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags) override;
  bool ShowWindow(HWND window, int command) override;
  bool IsWindowVisible(HWND window) override;
  bool RedrawWindow(HWND window, unsigned flags) override;
  HWND SetParent(HWND window, HWND parent) override;
  HWND GetParent(HWND window) override;
  HWND FindWindow(const std::string& className, const std::string& title) override;
  HWND GetDesktopWindow() override;
  bool SetWindowText(HWND window, const std::string& text) override;
  Rect GetWindowRect(HWND window) override;
  Rect AdjustWindowRectEx(Rect client, std::uint32_t style, std::uint32_t exStyle) override;
  HWND SetCapture(HWND window) override;
  bool ReleaseCapture() override;
  HWND GetCapture() override;
  Point GetCursorPos() override;

  // ---- PopupMenus ----
  void TrackPopupMenu(const std::vector<std::string>& captions, Point at,
                      std::function<void(std::size_t)> choose) override;

  // ---- GlobalHotkeys ----
  std::uint16_t GlobalAddAtom(const std::string& name) override;
  void GlobalDeleteAtom(std::uint16_t atom) override;
  bool RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) override;
  bool UnregisterHotKey(HWND window, int id) override;

  // ---- SystemMetrics ----
  int GetSystemMetrics(int index) override;
  Rect GetWorkArea() override;

  // ---- Tray icon and shell ----
  std::unique_ptr<TrayIconBackend> CreateTrayIcon();
  std::string BrowserCommand();
  int ShellExecuteFile(const std::string& file, const std::string& params, ShellShow show);
  void ShowMessageBox(const std::string& text, const std::string& caption);

  // Pumps the GUI thread's messages until done() holds (checked before each wait); the
  // program's main loop. A WM_QUIT ends it too.
  void RunMessageLoop(const std::function<bool()>& done);

 private:
  void Forget(::HWND window);

  GuiWaker FWaker;
  HHOOK FChildMouseHook = nullptr;
  // The hidden window that owns the popup menus (it takes the foreground while one is open).
  ::HWND FMenuOwner = nullptr;
  // Every window made for a form, with what it reports to.
  std::map<::HWND, std::unique_ptr<FormWindow>> FWindows;
};

}  // namespace gk::win32
