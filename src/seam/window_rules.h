#pragma once
// How Windows treats a top-level window, written once for every desktop that is not Windows
// itself (the simulated desktop, GTK on X11). A backend keeps each window's WindowFacts, changes
// them only through the functions here, so that they change as Windows changes them, and shows
// the window as its WindowLook says: which z-order band it is in, whether it has a taskbar
// button, a frame, a place inside the shell's desktop, a composited surface. A Windows backend
// needs none of this: it passes the calls straight through.
#include <cstdint>
#include <functional>

#include "seam/window_system.h"

namespace gk {

// The z-order's three bands, front first: topmost windows, normal windows, and the windows put
// at the bottom (HWND_BOTTOM) together with the shell's desktop.
enum class Band { Topmost, Normal, Bottom };

// What a program has made of one window, in Windows' terms.
struct WindowFacts {
  std::uint32_t Style = 0;    // never WS_VISIBLE: that is Visible
  std::uint32_t ExStyle = 0;  // WS_EX_TOPMOST while the window is in the topmost band
  HWND Owner = 0;             // the window a top-level window belongs to
  HWND Parent = 0;            // 0: top-level (so is a child of the desktop window)
  bool AtBottom = false;      // put at the bottom with HWND_BOTTOM and not brought up since
  bool Visible = false;
  bool Shell = false;  // one of the desktop's own windows (the shell's desktop, "Progman")
};

// How the window is to be shown, as a desktop other than Windows can show it.
struct WindowLook {
  Band InBand = Band::Normal;    // a window inside another is seen where that one is
  bool TaskbarButton = false;    // on the taskbar and in the task switcher while visible
  bool Decorated = false;        // a caption bar and a frame around the client area
  bool PinnedToDesktop = false;  // inside the shell's desktop: under everything, on every workspace
  bool Composited = false;       // layered: drawn through the compositor, transparent where it draws nothing
  bool KeepAbove() const { return InBand == Band::Topmost; }
  bool KeepBelow() const { return InBand == Band::Bottom; }
  bool operator==(const WindowLook&) const = default;
};

// The facts of another window by its handle (parents are looked up); nullptr when unknown.
using FactsLookup = std::function<const WindowFacts*(HWND)>;

// ---- From the window calls to the facts ----

// A new window: a child's WndParent is its parent, a top-level window's is its owner; the
// desktop window is neither. Not yet visible: the backend shows it when WS_VISIBLE is asked for.
WindowFacts NewWindowFacts(const CreateParams& params, HWND desktopWindow);
// GetWindowLong of GWL_STYLE (with WS_VISIBLE when visible) or GWL_EXSTYLE; 0 for other indexes.
std::int32_t GetStyleLong(const WindowFacts& window, int index);
// SetWindowLong of GWL_STYLE or GWL_EXSTYLE; gives back the previous value. Visibility and the
// topmost band are not a program's to set this way: WS_VISIBLE and WS_EX_TOPMOST are kept.
std::int32_t SetStyleLong(WindowFacts& window, int index, std::int32_t value);

// Where SetWindowPos moves a window in the z-order of its band.
enum class Restack { Stay, Raise, Lower };  // not "None": X11 defines that name
// The z-order part of SetWindowPos (without SWP_NOZORDER): the band it puts the window in, and
// where in the band. A window inside another keeps its parent's place and is not moved.
Restack Reorder(WindowFacts& window, HWND insertAfter);
// SetParent: the desktop window as parent makes the window top-level again. Gives back the
// previous parent, the desktop window for a top-level window.
HWND Reparent(WindowFacts& window, HWND parent, HWND desktopWindow);

// ---- From the facts to the look ----

// The band a top-level window's own facts put it in.
Band OwnBand(const WindowFacts& window);
WindowLook LookOf(const WindowFacts& window, const FactsLookup& lookup);

// ---- Frames ----

// How thick a desktop draws the parts of a frame that a style asks for.
struct FrameMetrics {
  int SizingFrame = 0;  // each side of a window with WS_THICKFRAME
  int ThinFrame = 0;    // each side of a captioned window without a sizing frame
  int CaptionBar = 0;   // above the client area of a captioned window, inside the frame
};
bool HasCaption(std::uint32_t style);
// The frame's thickness on each side (left, top, right, bottom).
Rect FrameInsets(std::uint32_t style, const FrameMetrics& metrics);
// The outer rectangle of a window with this style around the given client rectangle.
Rect OuterRect(Rect client, std::uint32_t style, const FrameMetrics& metrics);

}  // namespace gk
