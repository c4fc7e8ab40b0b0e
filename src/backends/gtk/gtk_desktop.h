#pragma once
// The Linux desktop under X11: each native window is a GTK3 top-level window. The window rules
// (seam/window_rules.h) say what a window's styles, owner, parent and band make of it, and that
// look is mapped onto what X11 window managers understand: the taskbar button is the skip-taskbar
// hint, the topmost band is keep-above, the bottom band is keep-below, a window inside the
// shell's desktop is also on every workspace, a caption is the window manager's decoration, and
// a layered window is drawn through the compositor. Players sit in a window's client area at
// their control's bounds.
#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "seam/global_hotkeys.h"
#include "seam/system_metrics.h"
#include "seam/tray_icon_backend.h"
#include "seam/window_rules.h"
#include "seam/window_system.h"

namespace gk::gtk {

class GtkDesktop;

// The mouse button of a GDK button number (1 left, 3 right, others middle).
MouseButton ButtonOf(guint button);

// Styles, owner, parent, band and visibility are the window rules' facts.
struct GtkNativeWindow : WindowFacts {
  // The desktop the window belongs to, for its GTK signal handlers; none while it goes.
  GtkDesktop* Desktop = nullptr;
  HWND Handle = 0;
  std::string ClassName;
  std::string Caption;
  Rect Bounds;               // outer, as the program set it
  WindowLook Shown;          // what the GtkWindow has been told to show
  bool Transparent = false;  // its players asked for a transparent window
  WindowEvents* Events = nullptr;
  GtkWidget* Window = nullptr;  // the GtkWindow
  GtkWidget* Fixed = nullptr;   // its client area, where players sit
};

class GtkDesktop : public NativeWindows, public PopupMenus, public SystemMetrics {
 public:
  GtkDesktop();
  ~GtkDesktop() override;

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
  HWND GetDesktopWindow() override { return kDesktopWindow; }
  bool SetWindowText(HWND window, const std::string& text) override;
  Rect GetWindowRect(HWND window) override;
  Rect AdjustWindowRectEx(Rect client, std::uint32_t style, std::uint32_t exStyle) override;
  HWND SetCapture(HWND window) override;
  bool ReleaseCapture() override;
  HWND GetCapture() override { return FCapture; }
  Point GetCursorPos() override;

  // ---- PopupMenus ----
  void TrackPopupMenu(const std::vector<std::string>& captions, Point at,
                      std::function<void(std::size_t)> choose) override;

  // ---- The simple message box: modal, with one OK button ----
  void ShowMessageBox(const std::string& title, const std::string& text);

  // ---- SystemMetrics ----
  int GetSystemMetrics(int index) override;
  Rect GetWorkArea() override;

  // ---- For the player controls ----
  // Puts a player's widget into the client area of a window at these bounds (client
  // coordinates), or takes it out when window is 0. Mouse events over it reach the window.
  void PlaceChild(GtkWidget* child, HWND window, Rect bounds, bool visible);
  // A transparent window shows only what its players draw.
  void SetTransparent(HWND window, bool transparent);
  GtkNativeWindow* Find(HWND window);

 private:
  static constexpr HWND kDesktopWindow = 0x10;  // the root window
  static constexpr HWND kShellDesktop = 0x11;   // a desktop drawn by a file manager, if any

  void ShowLooks();
  void ShowLook(GtkNativeWindow& w);
  void ConnectMouse(GtkWidget* widget, GtkNativeWindow& w);
  static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer data);
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data);
  Point ClientPoint(const GtkNativeWindow& w, double xRoot, double yRoot) const;
  bool ShellDesktopExists() const;

  std::map<HWND, std::unique_ptr<GtkNativeWindow>> FWindows;
  HWND FNext = 0x10010;
  HWND FCapture = 0;
};

// The tray icon as a GtkStatusIcon; where no tray exists it simply is not seen.
std::unique_ptr<TrayIconBackend> CreateXEmbedTrayIcon();

}  // namespace gk::gtk
