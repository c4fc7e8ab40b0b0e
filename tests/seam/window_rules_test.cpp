// The window rules that desktops other than Windows share: window calls in, facts changed as
// Windows changes them, and the look (band, taskbar button, frame, desktop pin, compositing) out.
#include "seam/window_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace gk {

// Readable failures.
void PrintTo(const WindowLook& l, std::ostream* os) {
  *os << "{band " << static_cast<int>(l.InBand) << (l.TaskbarButton ? ", taskbar" : "")
      << (l.Decorated ? ", decorated" : "") << (l.PinnedToDesktop ? ", pinned" : "")
      << (l.Composited ? ", composited" : "") << "}";
}
void PrintTo(const Rect& r, std::ostream* os) { *os << r.left << "," << r.top << "," << r.right << "," << r.bottom; }

namespace {

constexpr HWND kDesktop = 0x10;  // the desktop window
constexpr HWND kShell = 0x20;    // the shell's desktop ("Progman")
constexpr HWND kOnTop = 0x30;    // a topmost top-level window
constexpr HWND kApp = 0x40;      // an ordinary top-level window, owner of others
constexpr HWND kUnknown = 0x99;  // no such window

constexpr std::uint32_t kSizeable = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;

const std::map<HWND, WindowFacts>& Others() {
  static const std::map<HWND, WindowFacts> others = {
      {kShell, {.AtBottom = true, .Visible = true, .Shell = true}},
      {kOnTop, {.Style = WS_POPUP, .ExStyle = WS_EX_TOPMOST, .Visible = true}},
      {kApp, {.Style = kSizeable, .Visible = true}},
  };
  return others;
}

const WindowFacts* Lookup(HWND handle) {
  auto it = Others().find(handle);
  return it == Others().end() ? nullptr : &it->second;
}

struct LookCase {
  std::string name;
  WindowFacts window;
  WindowLook look;
};

TEST(WindowRules, TheLookFollowsStylesOwnerParentAndBand) {
  const LookCase cases[] = {
      {"plain", {.Style = kSizeable}, {.TaskbarButton = true, .Decorated = true}},
      {"owned", {.Style = kSizeable, .Owner = kApp}, {.Decorated = true}},
      {"owned application window", {.ExStyle = WS_EX_APPWINDOW, .Owner = kApp}, {.TaskbarButton = true}},
      {"tool window", {.Style = WS_POPUP, .ExStyle = WS_EX_TOOLWINDOW}, {}},
      {"tool and application window", {.ExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW}, {.TaskbarButton = true}},
      {"child style", {.Style = WS_CHILD | kSizeable}, {.Decorated = true}},
      {"topmost",
       {.Style = WS_POPUP, .ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW, .Owner = kApp},
       {.InBand = Band::Topmost}},
      {"at the bottom", {.Style = WS_POPUP, .AtBottom = true}, {.InBand = Band::Bottom, .TaskbarButton = true}},
      {"layered", {.Style = WS_POPUP, .ExStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW}, {.Composited = true}},
      {"in the shell's desktop",
       {.Style = WS_POPUP, .ExStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, .Parent = kShell},
       {.InBand = Band::Bottom, .PinnedToDesktop = true, .Composited = true}},
      {"in a topmost window", {.Style = WS_CHILD, .Parent = kOnTop}, {.InBand = Band::Topmost}},
      {"APPWINDOW inside another window", {.ExStyle = WS_EX_APPWINDOW, .Parent = kApp}, {}},
      {"in an unknown window", {.Style = WS_POPUP, .ExStyle = WS_EX_TOPMOST, .Parent = kUnknown}, {}},
      {"the shell's own window", Others().at(kShell), {.InBand = Band::Bottom}},
  };
  for (const LookCase& c : cases) EXPECT_EQ(LookOf(c.window, Lookup), c.look) << c.name;
}

TEST(WindowRules, KeepAboveAndBelowAreTheOuterBands) {
  EXPECT_TRUE(WindowLook{.InBand = Band::Topmost}.KeepAbove());
  EXPECT_FALSE(WindowLook{.InBand = Band::Topmost}.KeepBelow());
  EXPECT_TRUE(WindowLook{.InBand = Band::Bottom}.KeepBelow());
  EXPECT_FALSE(WindowLook{}.KeepAbove() || WindowLook{}.KeepBelow());
}

TEST(WindowRules, SetWindowPosMovesBetweenBandsAndInsideThem) {
  struct Case {
    std::string name;
    WindowFacts before;
    HWND insertAfter;
    Band band;
    Restack restack;
  };
  const WindowFacts normal, top{.ExStyle = WS_EX_TOPMOST}, bottom{.AtBottom = true};
  const Case cases[] = {
      {"normal to topmost", normal, HWND_TOPMOST, Band::Topmost, Restack::Raise},
      {"bottom to topmost", bottom, HWND_TOPMOST, Band::Topmost, Restack::Raise},
      {"topmost again", top, HWND_TOPMOST, Band::Topmost, Restack::Raise},
      {"topmost to normal", top, HWND_NOTOPMOST, Band::Normal, Restack::Raise},
      {"not topmost keeps the bottom", bottom, HWND_NOTOPMOST, Band::Bottom, Restack::Raise},
      {"topmost to bottom", top, HWND_BOTTOM, Band::Bottom, Restack::Lower},
      {"brought up from the bottom", bottom, HWND_TOP, Band::Normal, Restack::Raise},
      {"brought up in the topmost band", top, HWND_TOP, Band::Topmost, Restack::Raise},
      {"after another window", normal, kApp, Band::Normal, Restack::Stay},
      {"a child stays in its place", {.Parent = kApp}, HWND_TOPMOST, Band::Normal, Restack::Stay},
  };
  for (const Case& c : cases) {
    WindowFacts w = c.before;
    EXPECT_EQ(Reorder(w, c.insertAfter), c.restack) << c.name;
    EXPECT_EQ(OwnBand(w), c.band) << c.name;
  }
}

TEST(WindowRules, ANewWindowsParentWindowIsItsParentOrItsOwner) {
  struct Case {
    std::uint32_t style;
    HWND wndParent;
    HWND parent, owner;
  };
  const Case cases[] = {
      {WS_POPUP, kApp, 0, kApp},  {WS_CHILD, kApp, kApp, 0}, {WS_POPUP, kDesktop, 0, 0},
      {WS_CHILD, kDesktop, 0, 0}, {WS_POPUP, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const WindowFacts w = NewWindowFacts({.Style = c.style | WS_VISIBLE, .WndParent = c.wndParent}, kDesktop);
    EXPECT_EQ(w.Parent, c.parent) << c.style << " " << c.wndParent;
    EXPECT_EQ(w.Owner, c.owner) << c.style << " " << c.wndParent;
    EXPECT_EQ(w.Style, c.style);  // shown by the backend, not by the style
    EXPECT_FALSE(w.Visible);
  }
  EXPECT_EQ(OwnBand(NewWindowFacts({.ExStyle = WS_EX_TOPMOST}, kDesktop)), Band::Topmost);
}

TEST(WindowRules, SetWindowLongKeepsVisibilityAndTheTopmostBand) {
  WindowFacts w{.Style = WS_POPUP, .ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW, .Visible = true};
  EXPECT_EQ(GetStyleLong(w, GWL_STYLE), static_cast<std::int32_t>(WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(SetStyleLong(w, GWL_EXSTYLE, WS_EX_APPWINDOW), static_cast<std::int32_t>(WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
  EXPECT_EQ(w.ExStyle, WS_EX_APPWINDOW | WS_EX_TOPMOST);

  WindowFacts normal;
  SetStyleLong(normal, GWL_EXSTYLE, static_cast<std::int32_t>(WS_EX_TOPMOST | WS_EX_LAYERED));
  EXPECT_EQ(normal.ExStyle, WS_EX_LAYERED);
  EXPECT_EQ(SetStyleLong(normal, GWL_STYLE, static_cast<std::int32_t>(WS_CAPTION | WS_VISIBLE)), 0);
  EXPECT_EQ(normal.Style, WS_CAPTION);
  EXPECT_FALSE(normal.Visible);

  EXPECT_EQ(SetStyleLong(normal, -21, 7), 0);  // another index: nothing kept
  EXPECT_EQ(GetStyleLong(normal, -21), 0);
  EXPECT_EQ(normal.Style, WS_CAPTION);
}

TEST(WindowRules, SetParentGivesBackThePreviousParentAndTheDesktopMakesTopLevel) {
  WindowFacts w;
  EXPECT_EQ(Reparent(w, kShell, kDesktop), kDesktop);
  EXPECT_EQ(w.Parent, kShell);
  EXPECT_EQ(Reparent(w, kDesktop, kDesktop), kShell);
  EXPECT_EQ(w.Parent, 0u);
  EXPECT_EQ(Reparent(w, 0, kDesktop), kDesktop);
  EXPECT_EQ(w.Parent, 0u);
}

TEST(WindowRules, FramesAreThePartsTheStyleAsksFor) {
  struct Case {
    std::uint32_t style;
    FrameMetrics metrics;
    Rect insets;
  };
  const FrameMetrics sizingOnly{.SizingFrame = 8, .CaptionBar = 23};
  const FrameMetrics thinToo{.SizingFrame = 4, .ThinFrame = 4, .CaptionBar = 22};
  const Case cases[] = {
      {WS_POPUP, sizingOnly, {0, 0, 0, 0}},
      {WS_POPUP, thinToo, {0, 0, 0, 0}},
      {WS_THICKFRAME, sizingOnly, {8, 8, 8, 8}},
      {WS_THICKFRAME, thinToo, {4, 4, 4, 4}},
      {WS_CAPTION, sizingOnly, {0, 23, 0, 0}},
      {WS_CAPTION, thinToo, {4, 26, 4, 4}},
      {kSizeable, sizingOnly, {8, 31, 8, 8}},
      {kSizeable, thinToo, {4, 26, 4, 4}},
      {WS_SYSMENU | 0x00800000, thinToo, {0, 0, 0, 0}},  // a border alone is no caption
  };
  for (const Case& c : cases) EXPECT_EQ(FrameInsets(c.style, c.metrics), c.insets) << std::hex << c.style;
  EXPECT_EQ(OuterRect({100, 50, 420, 290}, kSizeable, sizingOnly), (Rect{92, 19, 428, 298}));
  EXPECT_TRUE(HasCaption(kSizeable));
  EXPECT_FALSE(HasCaption(WS_POPUP | 0x00400000));
}

}  // namespace
}  // namespace gk
