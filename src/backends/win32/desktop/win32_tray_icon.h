#pragma once
// The notification-area icon: Shell_NotifyIconW with a callback message to a hidden window of
// its own. A click is a button's release on the icon; in a double-click the first click counts
// as a click and the second press is the double-click (its release is not another click).
#include <string>

#include "backends/win32/win32_api.h"
#include "seam/tray_icon_backend.h"

namespace gk::win32 {

class Win32TrayIcon : public TrayIconBackend {
 public:
  static constexpr wchar_t kWindowClass[] = L"GlimmerkitTrayIcon";
  static constexpr UINT kCallbackMessage = WM_APP + 2;
  static constexpr UINT kIconId = 1;

  Win32TrayIcon();
  ~Win32TrayIcon() override;
  Win32TrayIcon(const Win32TrayIcon&) = delete;
  Win32TrayIcon& operator=(const Win32TrayIcon&) = delete;

  void ShowIcon(const std::string& hint) override;
  void HideIcon() override;

  // The window the shell reports the icon's mouse messages to.
  ::HWND Window() const { return FWindow; }

 private:
  static LRESULT CALLBACK Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnIconMessage(UINT mouseMessage);
  bool Notify(DWORD operation);

  ::HWND FWindow = nullptr;
  HICON FIcon = nullptr;
  std::wstring FHint;
  bool FWanted = false;  // shown by the program (ShowIcon and no HideIcon since)
  bool FAdded = false;   // in the shell's notification area now
  bool FSwallowRelease = false;
  UINT FTaskbarCreated = 0;  // broadcast when the shell's taskbar (re)starts
};

}  // namespace gk::win32
