#pragma once
// The Windows API for the Win32 backend. The seam keeps Windows' own names for window styles,
// z-order bands, show commands and messages (seam/window_system.h), while windows.h defines the
// same names as macros, and some API names (CreateWindowEx, GetWindowLong, SetWindowText, ...) as
// macros for their A/W forms. This header includes windows.h and then drops every macro that
// would rename a seam declaration, so a backend file includes it and the seam headers in any
// order. Call the API's wide forms by their own names (::CreateWindowExW, ::SetWindowLongPtrW);
// the seam's constants have the Windows values, and ::HWND is the native handle beside gk::HWND.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// API names the seam declares as methods.
#undef CreateWindowEx
#undef GetWindowLong
#undef SetWindowLong
#undef FindWindow
#undef SetWindowText
#undef GlobalAddAtom
#undef ShellExecute
#undef MessageBox
#undef LoadLibrary
#undef GetCurrentDirectory
#undef DeleteFile
#undef CopyFile
#undef MoveFile
#undef GetObject
#undef DrawText
#undef TrackPopupMenu
#undef PostMessage

// Constants the seam defines with the same values.
#undef WS_POPUP
#undef WS_CHILD
#undef WS_VISIBLE
#undef WS_CLIPSIBLINGS
#undef WS_CLIPCHILDREN
#undef WS_CAPTION
#undef WS_SYSMENU
#undef WS_THICKFRAME
#undef WS_MINIMIZEBOX
#undef WS_MAXIMIZEBOX
#undef WS_EX_TOPMOST
#undef WS_EX_TOOLWINDOW
#undef WS_EX_APPWINDOW
#undef WS_EX_LAYERED
#undef GWL_STYLE
#undef GWL_EXSTYLE
#undef HWND_TOP
#undef HWND_BOTTOM
#undef HWND_TOPMOST
#undef HWND_NOTOPMOST
#undef SWP_NOSIZE
#undef SWP_NOMOVE
#undef SWP_NOZORDER
#undef SWP_NOACTIVATE
#undef RDW_INVALIDATE
#undef RDW_ERASE
#undef RDW_ALLCHILDREN
#undef RDW_FRAME
#undef SW_HIDE
#undef SW_SHOWNORMAL
#undef SW_SHOWMINIMIZED
#undef SW_SHOWMAXIMIZED
#undef SW_SHOW
#undef SW_RESTORE
#undef WM_HOTKEY
#undef MOD_ALT
#undef MOD_CONTROL
#undef MOD_SHIFT
#undef SM_CXSCREEN
#undef SM_CYSCREEN

#include <cstdint>

namespace gk::win32 {

// Window handles cross the seam as 32-bit values. Windows keeps every window handle within 32
// bits, sign-extended on 64-bit systems, so the conversion is lossless both ways.
inline std::uint32_t FromNative(::HWND window) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}
inline ::HWND ToNative(std::uint32_t window) {
  return reinterpret_cast<::HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(window)));
}

}  // namespace gk::win32
