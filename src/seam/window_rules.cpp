#include "seam/window_rules.h"

namespace gk {
namespace {

// Parents nest no deeper than this; a longer chain is a loop and ends the walk.
constexpr int kMaxNesting = 16;

}  // namespace

WindowFacts NewWindowFacts(const CreateParams& params, HWND desktopWindow) {
  WindowFacts w;
  w.Style = params.Style & ~WS_VISIBLE;
  w.ExStyle = params.ExStyle;
  HWND given = params.WndParent == desktopWindow ? 0 : params.WndParent;
  if (params.Style & WS_CHILD)
    w.Parent = given;
  else
    w.Owner = given;
  return w;
}

std::int32_t GetStyleLong(const WindowFacts& window, int index) {
  std::uint32_t v = 0;
  if (index == GWL_STYLE)
    v = window.Style | (window.Visible ? WS_VISIBLE : 0);
  else if (index == GWL_EXSTYLE)
    v = window.ExStyle;
  return static_cast<std::int32_t>(v);
}

std::int32_t SetStyleLong(WindowFacts& window, int index, std::int32_t value) {
  std::int32_t old = GetStyleLong(window, index);
  std::uint32_t v = static_cast<std::uint32_t>(value);
  if (index == GWL_STYLE)
    window.Style = v & ~WS_VISIBLE;
  else if (index == GWL_EXSTYLE)
    window.ExStyle = (v & ~WS_EX_TOPMOST) | (window.ExStyle & WS_EX_TOPMOST);
  return old;
}

Restack Reorder(WindowFacts& window, HWND insertAfter) {
  // A child window is ordered among its siblings only; it never leaves its parent's place.
  if (window.Parent != 0) return Restack::Stay;
  switch (insertAfter) {
    case HWND_TOPMOST:
      window.ExStyle |= WS_EX_TOPMOST;
      window.AtBottom = false;
      return Restack::Raise;
    case HWND_NOTOPMOST:
      window.ExStyle &= ~WS_EX_TOPMOST;
      return Restack::Raise;
    case HWND_BOTTOM:
      window.ExStyle &= ~WS_EX_TOPMOST;
      window.AtBottom = true;
      return Restack::Lower;
    case HWND_TOP:
      window.AtBottom = false;
      return Restack::Raise;
    default:
      return Restack::Stay;
  }
}

HWND Reparent(WindowFacts& window, HWND parent, HWND desktopWindow) {
  HWND old = window.Parent;
  window.Parent = parent == desktopWindow ? 0 : parent;
  return old != 0 ? old : desktopWindow;
}

Band OwnBand(const WindowFacts& window) {
  if (window.ExStyle & WS_EX_TOPMOST) return Band::Topmost;
  return window.AtBottom ? Band::Bottom : Band::Normal;
}

WindowLook LookOf(const WindowFacts& window, const FactsLookup& lookup) {
  WindowLook look;
  // A window inside another is seen in the band of the top-level window that holds it, and
  // inside the shell's desktop when that is one of its holders.
  const WindowFacts* top = &window;
  for (int depth = 0; top && top->Parent != 0 && depth < kMaxNesting; ++depth) {
    top = lookup(top->Parent);
    if (top && top->Shell) look.PinnedToDesktop = true;
  }
  look.InBand = top ? OwnBand(*top) : Band::Normal;
  // A visible top-level window is on the taskbar when it asks to be (WS_EX_APPWINDOW), or when
  // it is neither a tool window nor owned by another window.
  const bool topLevel = window.Parent == 0 && !(window.Style & WS_CHILD) && !window.Shell;
  const bool asks = (window.ExStyle & WS_EX_APPWINDOW) || (!(window.ExStyle & WS_EX_TOOLWINDOW) && window.Owner == 0);
  look.TaskbarButton = topLevel && asks;
  look.Decorated = HasCaption(window.Style);
  look.Composited = (window.ExStyle & WS_EX_LAYERED) != 0;
  return look;
}

bool HasCaption(std::uint32_t style) { return (style & WS_CAPTION) == WS_CAPTION; }

Rect FrameInsets(std::uint32_t style, const FrameMetrics& metrics) {
  int side = 0;
  if (style & WS_THICKFRAME)
    side = metrics.SizingFrame;
  else if (HasCaption(style))
    side = metrics.ThinFrame;
  int top = side + (HasCaption(style) ? metrics.CaptionBar : 0);
  return {side, top, side, side};
}

Rect OuterRect(Rect client, std::uint32_t style, const FrameMetrics& metrics) {
  Rect in = FrameInsets(style, metrics);
  return {client.left - in.left, client.top - in.top, client.right + in.right, client.bottom + in.bottom};
}

}  // namespace gk
