#pragma once
// Native top-level windows as the window system keeps them. Handles are 32-bit values; styles,
// z-order bands and parents keep their Windows meaning here: real calls on Windows, and on other
// desktops the window rules (seam/window_rules.h) turn them into what those can show (on X11:
// skip-taskbar, keep-above, keep-below and sticky for the desktop parent, composited).
#include <cstdint>
#include <string>

#include "seam/player_backend.h"

namespace gk {

using HWND = std::uint32_t;  // 0: no window

// The furthest a window or control edge may be from the origin: edges and sizes stay small
// enough to be summed without overflow.
constexpr int kCoordinateLimit = 1'000'000'000;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const Rect&) const = default;
};

// Styles (GWL_STYLE).
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Extended styles (GWL_EXSTYLE).
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;
constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// Where SetWindowPos puts a window in the z-order.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);

constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOACTIVATE = 0x0010;

constexpr unsigned RDW_INVALIDATE = 0x0001;
constexpr unsigned RDW_ERASE = 0x0004;
constexpr unsigned RDW_ALLCHILDREN = 0x0080;
constexpr unsigned RDW_FRAME = 0x0400;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;

// What a native window reports to the form that made it. Positions are in the window's client
// coordinates. Handlers run on the GUI thread.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void NativeMouseDown(MouseButton button, Point client) = 0;
  virtual void NativeMouseMove(Point client) = 0;
  virtual void NativeMouseUp(MouseButton button, Point client) = 0;
  // The user asked to close the window (its close button).
  virtual void NativeCloseRequested() = 0;
};

struct CreateParams {
  std::string ClassName;
  std::string Caption;
  std::uint32_t Style = 0;
  std::uint32_t ExStyle = 0;
  Rect Bounds;         // outer bounds, in screen coordinates
  HWND WndParent = 0;  // the owner of a top-level window
};

// The window-system primitives the forms are built on.
class NativeWindows {
 public:
  virtual ~NativeWindows() = default;
  virtual HWND CreateWindowEx(const CreateParams& params, WindowEvents* events) = 0;
  virtual void DestroyWindow(HWND window) = 0;
  virtual bool IsWindow(HWND window) = 0;
  virtual std::int32_t GetWindowLong(HWND window, int index) = 0;
  // Gives back the previous value.
  virtual std::int32_t SetWindowLong(HWND window, int index, std::int32_t value) = 0;
  virtual bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags) = 0;
  virtual bool ShowWindow(HWND window, int command) = 0;
  virtual bool IsWindowVisible(HWND window) = 0;
  virtual bool RedrawWindow(HWND window, unsigned flags) = 0;
  // Gives back the previous parent; a parent of 0 makes the window top-level again.
  virtual HWND SetParent(HWND window, HWND parent) = 0;
  virtual HWND GetParent(HWND window) = 0;
  // Empty class or title: any.
  virtual HWND FindWindow(const std::string& className, const std::string& title) = 0;
  virtual HWND GetDesktopWindow() = 0;
  virtual bool SetWindowText(HWND window, const std::string& text) = 0;
  virtual Rect GetWindowRect(HWND window) = 0;
  // The outer rectangle of a window with these styles around the given client rectangle.
  virtual Rect AdjustWindowRectEx(Rect client, std::uint32_t style, std::uint32_t exStyle) = 0;
  virtual HWND SetCapture(HWND window) = 0;
  virtual bool ReleaseCapture() = 0;
  virtual HWND GetCapture() = 0;
  virtual Point GetCursorPos() = 0;
};

}  // namespace gk
