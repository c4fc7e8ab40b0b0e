#pragma once
// The windows the forms are made of. One window procedure serves every class name the forms ask
// for: it offers each message first to the hook of what lives in the window (window_messages.h),
// reports mouse buttons, moves and the close button to the form's WindowEvents, and queues
// WM_HOTKEY for the form. Mouse messages of a child window inside one of these windows (a
// player's own window covering the form) reach the form as well, through a message hook of the
// GUI thread, and still go on to the child.
#include <functional>
#include <string>

#include "backends/win32/win32_api.h"
#include "backends/win32/window_messages.h"
#include "seam/window_system.h"

namespace gk::win32 {

// What a window made for a form keeps, as a window property from WM_NCCREATE to WM_NCDESTROY.
struct FormWindow {
  WindowEvents* Events = nullptr;  // none for the application's own window
  WindowMessageHook* Hook = nullptr;
  // Told at WM_NCDESTROY, the record's last moment (its keeper lets go of it there).
  std::function<void(::HWND)> OnDestroyed;
};

// The record of a window made for a form, or none.
FormWindow* FormWindowOf(::HWND window);

// The class every form window is made of when the form's own class name cannot be used.
inline constexpr wchar_t kDefaultFormClass[] = L"GlimmerkitForm";

// Makes sure a window class of this name runs the forms' window procedure, registering it when
// there is none; false when the name belongs to a class of another procedure.
bool EnsureFormClass(const std::wstring& name);

// Registers a class of this name with the given procedure unless one of the name exists: the
// desktop's helper windows (the GUI loop's waker, the menu owner, tray icons).
void EnsureHelperClass(const wchar_t* name, WNDPROC procedure, UINT style = 0);

// The GUI thread's message hook that passes mouse messages of child windows on to the form
// they sit in. Installed by the desktop on the GUI thread.
HHOOK InstallChildMouseHook();

}  // namespace gk::win32
