#pragma once
// The simulated desktop: a window system kept in memory with the rules a real one applies.
// Windows have handles, outer bounds, styles, visibility, a parent and an owner, a z-order in
// three bands (topmost, normal, bottom) and a taskbar button when the taskbar would show one, all
// as the window rules say (seam/window_rules.h), which the GTK desktop follows too.
// A shell desktop window ("Progman") sits at the bottom. The screen is 1920 x 1080 with a
// 40-pixel taskbar at the bottom, unless a test sets another screen or work area. A test or the
// console plays the user: mouse buttons over a window, clicks on the tray icon and in an open
// menu, hotkey presses. Posted messages wait in the GUI loop until it is run. Every primitive
// the host calls is written to a journal.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "seam/global_hotkeys.h"
#include "seam/system_metrics.h"
#include "seam/tray_icon_backend.h"
#include <memory>

#include "seam/window_rules.h"
#include "seam/window_system.h"

namespace gk::sim {

using gk::Band;
enum class ShowState { Normal, Minimized, Maximized };

// Styles, owner, parent, band and visibility are the window rules' facts (seam/window_rules.h).
struct SimWindow : WindowFacts {
  HWND Handle = 0;
  std::string ClassName;
  std::string Caption;
  Rect Bounds;
  Rect RestoreBounds;  // the normal bounds while minimised or maximised
  ShowState State = ShowState::Normal;
  WindowEvents* Events = nullptr;
  int Redraws = 0;
};

class SimTrayIcon;

class SimDesktop : public NativeWindows, public PopupMenus, public GlobalHotkeys, public SystemMetrics {
 public:
  SimDesktop();
  ~SimDesktop() override;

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
  HWND GetDesktopWindow() override { return FDesktop; }
  bool SetWindowText(HWND window, const std::string& text) override;
  Rect GetWindowRect(HWND window) override;
  Rect AdjustWindowRectEx(Rect client, std::uint32_t style, std::uint32_t exStyle) override;
  HWND SetCapture(HWND window) override;
  bool ReleaseCapture() override;
  HWND GetCapture() override { return FCapture; }
  Point GetCursorPos() override { return FCursor; }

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

  std::unique_ptr<TrayIconBackend> CreateTrayIcon();

  // ---- Playing the user ----
  // Mouse buttons and moves over a window, at a point in its client area. While a window holds
  // the capture, moves and releases go to it instead.
  void MouseDown(HWND over, MouseButton button, Point client);
  void MouseMove(HWND over, Point client);
  void MouseUp(HWND over, MouseButton button, Point client);
  // The user clicks the window's close button.
  void ClickCloseButton(HWND window);
  // A click (press and release) on the tray icon; a double-click is a click and then the
  // double-click. False when no tray icon is shown.
  bool ClickTray(MouseButton button);
  bool DoubleClickTray(MouseButton button);
  // Picks the first entry of the open menu with this caption; false when no menu is open or it
  // has no such entry. The menu closes either way.
  bool ChooseMenuItem(const std::string& caption);
  // Presses a key combination; the window that registered it gets WM_HOTKEY (posted). False
  // when nothing of this program registered it.
  bool PressHotkey(unsigned modifiers, unsigned virtualKey);
  // Another program holds this combination.
  void TakeHotkeyElsewhere(unsigned modifiers, unsigned virtualKey);
  // No shell is running: there is no "Progman" window.
  void RemoveShell();
  // Another screen: the desktop's own windows take its size, and the work area becomes what a
  // taskbar at the bottom leaves of it.
  void SetScreen(int width, int height);
  // The part of the screen the taskbar and docked bars leave to windows.
  void SetWorkArea(Rect area);

  // ---- Looking at it ----
  const SimWindow* Window(HWND window) const;
  std::vector<const SimWindow*> Windows() const;  // in z-order, front first (top-level ones)
  int ZIndex(HWND window) const;                  // 0 is the front
  // The band a window is seen in: a child window is seen where its parent is.
  Band BandOf(HWND window) const;
  bool HasTaskbarButton(HWND window) const;
  const std::vector<std::string>& Journal() const { return FJournal; }
  void ClearJournal() { FJournal.clear(); }
  struct OpenMenu {
    std::vector<std::string> Captions;
    Point At;
    std::function<void(std::size_t)> Choose;
  };
  const std::optional<OpenMenu>& Menu() const { return FMenu; }
  bool TrayIconShown() const;
  struct Hotkey {
    HWND Window;
    int Id;
    unsigned Modifiers, VirtualKey;
  };
  const std::vector<Hotkey>& Hotkeys() const { return FHotkeys; }
  std::string AtomName(std::uint16_t atom) const;

  // Told as it happens (the console prints it).
  std::function<void(const std::vector<std::string>& captions)> OnMenuOpened;

  // The name the journal uses for a window: its class, or the handle in hex when unknown.
  std::string Name(HWND window) const;

 private:
  friend class SimTrayIcon;
  SimWindow* Find(HWND window);
  void Raise(HWND window);
  void Lower(HWND window);
  void SortZOrder();
  WindowLook LookOf(const SimWindow& w) const;
  Point ClientOrigin(const SimWindow& w);
  void Deliver(HWND over, Point client, const std::function<void(WindowEvents&, Point)>& event);
  void Log(std::string entry) { FJournal.push_back(std::move(entry)); }

  std::map<HWND, SimWindow> FWindows;
  std::vector<HWND> FZOrder;  // front first
  HWND FNext = 0x10010;
  HWND FDesktop = 0;
  HWND FCapture = 0;
  Point FCursor;
  std::vector<std::string> FJournal;
  std::optional<OpenMenu> FMenu;
  std::vector<SimTrayIcon*> FTrayIcons;
  std::map<std::uint16_t, std::string> FAtoms;
  std::uint16_t FNextAtom = 0xC000;
  std::vector<Hotkey> FHotkeys;
  std::vector<std::pair<unsigned, unsigned>> FTakenElsewhere;
  int FScreenWidth = 1920, FScreenHeight = 1080;
  static constexpr int kTaskbarHeight = 40;
  Rect FWorkArea{0, 0, 1920, 1080 - kTaskbarHeight};
};

// The simulated desktop of the current platform (throws when it is another backend).
SimDesktop& Desktop();

}  // namespace gk::sim
