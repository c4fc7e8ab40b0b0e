/*
 * Keeps a whole desktop in memory: windows, their stacking order, mouse capture, tray icons, one
 * open menu, atoms and hotkeys. FWindows holds the window records by handle and FZOrder lists
 * stacked handles from top to bottom, so code that adds or removes a stacked window must update
 * both. The window calls change these records and write many of their steps to a log, while input
 * is simulated by methods such as MouseDown, ClickTray and PressHotkey, which call the event
 * handlers directly or post a message. Deliver is the shared path of the mouse events, and
 * SortZOrder restores the order of the bands after a change in stacking.
 */
#include "backends/sim/sim_desktop.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "forms/form.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"

namespace gk::sim {
namespace {

// A sizing frame of 8 pixels on each side and a caption bar of 23; no frame of its own around a
// captioned window that cannot be sized.
constexpr FrameMetrics kFrames{.SizingFrame = 8, .ThinFrame = 0, .CaptionBar = 23};

std::string Hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", v);
  return buf;
}

std::string ZName(HWND after) {
  switch (after) {
    case HWND_TOP:
      return "HWND_TOP";
    case HWND_BOTTOM:
      return "HWND_BOTTOM";
    case HWND_TOPMOST:
      return "HWND_TOPMOST";
    case HWND_NOTOPMOST:
      return "HWND_NOTOPMOST";
    default:
      return std::to_string(after);
  }
}

}  // namespace

// ---- The tray icon ----

class SimTrayIcon : public TrayIconBackend {
 public:
  // The icon enters itself in the desktop's list and leaves it when destroyed, so the desktop must
  // outlive it.
  explicit SimTrayIcon(SimDesktop& desktop) : FDesktop(desktop) { FDesktop.FTrayIcons.push_back(this); }
  ~SimTrayIcon() override { std::erase(FDesktop.FTrayIcons, this); }
  void ShowIcon(const std::string& hint) override {
    FShown = true;
    FDesktop.Log("ShowTrayIcon " + hint);
  }
  void HideIcon() override { FShown = false; }
  bool Shown() const { return FShown; }

 private:
  SimDesktop& FDesktop;
  bool FShown = false;
};

SimDesktop::SimDesktop() {
  SimWindow desktop;
  desktop.ClassName = "#32769";
  desktop.Bounds = {0, 0, FScreenWidth, FScreenHeight};
  desktop.Visible = true;
  desktop.Shell = true;
  // Handles come from a counter that is not wound back when a window goes, so the handle of a
  // destroyed window finds nothing later.
  desktop.Handle = FDesktop = FNext;
  FNext += 2;
  // The desktop window is not put in FZOrder, so Windows() leaves it out and ZIndex gives -1 for
  // it.
  FWindows[FDesktop] = desktop;

  SimWindow progman;
  progman.ClassName = "Progman";
  progman.Caption = "Program Manager";
  progman.Bounds = desktop.Bounds;
  progman.Visible = true;
  progman.Shell = true;
  progman.AtBottom = true;
  progman.Handle = FNext;
  FNext += 2;
  FWindows[progman.Handle] = progman;
  FZOrder.push_back(progman.Handle);
}

SimDesktop::~SimDesktop() = default;

SimWindow* SimDesktop::Find(HWND window) {
  auto it = FWindows.find(window);
  return it == FWindows.end() ? nullptr : &it->second;
}

const SimWindow* SimDesktop::Window(HWND window) const {
  auto it = FWindows.find(window);
  return it == FWindows.end() ? nullptr : &it->second;
}

std::string SimDesktop::Name(HWND window) const {
  const SimWindow* w = Window(window);
  return w ? w->ClassName : Hex(window);
}

// ---- Native windows ----

HWND SimDesktop::CreateWindowEx(const CreateParams& params, WindowEvents* events) {
  SimWindow w;
  static_cast<WindowFacts&>(w) = NewWindowFacts(params, FDesktop);
  w.Handle = FNext;
  FNext += 2;
  w.ClassName = params.ClassName;
  w.Caption = params.Caption;
  w.Bounds = params.Bounds;
  w.Events = events;
  FWindows[w.Handle] = w;
  // Placed first and then sorted by band, the new window ends up on top of its own band.
  FZOrder.insert(FZOrder.begin(), w.Handle);
  SortZOrder();
  Log("CreateWindowEx " + w.ClassName);
  if (params.Style & WS_VISIBLE) ShowWindow(w.Handle, SW_SHOW);
  return w.Handle;
}

void SimDesktop::DestroyWindow(HWND window) {
  SimWindow* w = Find(window);
  if (!w || w->Shell) return;
  Log("DestroyWindow " + w->ClassName);
  // References to the handle go before the record does: the capture, the Parent of windows that
  // named it, which stay alive with parent 0, and its hotkeys.
  if (FCapture == window) FCapture = 0;
  for (auto& [handle, other] : FWindows)
    if (other.Parent == window) other.Parent = 0;
  std::erase_if(FHotkeys, [window](const Hotkey& h) { return h.Window == window; });
  FWindows.erase(window);
  std::erase(FZOrder, window);
}

bool SimDesktop::IsWindow(HWND window) { return Find(window) != nullptr; }

std::int32_t SimDesktop::GetWindowLong(HWND window, int index) {
  SimWindow* w = Find(window);
  return w ? GetStyleLong(*w, index) : 0;
}

std::int32_t SimDesktop::SetWindowLong(HWND window, int index, std::int32_t value) {
  SimWindow* w = Find(window);
  if (!w) return 0;
  std::int32_t old = SetStyleLong(*w, index, value);
  if (index == GWL_EXSTYLE)
    Log("SetWindowLong " + w->ClassName + " GWL_EXSTYLE " + Hex(w->ExStyle));
  else if (index == GWL_STYLE)
    Log("SetWindowLong " + w->ClassName + " GWL_STYLE " + Hex(w->Style));
  return old;
}

bool SimDesktop::SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, unsigned flags) {
  SimWindow* w = Find(window);
  if (!w) return false;
  // While minimized or maximized, the window gets its new place in RestoreBounds, which takes
  // effect when it is restored.
  Rect& r = w->State == ShowState::Normal ? w->Bounds : w->RestoreBounds;
  if (!(flags & SWP_NOMOVE)) {
    int width = r.Width(), height = r.Height();
    r = {x, y, x + width, y + height};
  }
  // Sizing starts from the corner that the move has just set: 10,10,110,60 moved to 50,40 and
  // sized 200 by 30 becomes 50,40,250,70. Negative sizes count as 0.
  if (!(flags & SWP_NOSIZE)) r = {r.left, r.top, r.left + std::max(cx, 0), r.top + std::max(cy, 0)};
  if (!(flags & SWP_NOZORDER)) {
    // Moves and sizes that keep the stacking order are not logged.
    Log("SetWindowPos " + w->ClassName + " " + ZName(after) + " " + Hex(flags));
    switch (Reorder(*w, after)) {
      case Restack::Raise:
        Raise(window);
        break;
      case Restack::Lower:
        Lower(window);
        break;
      case Restack::Stay:
        break;
    }
  }
  return true;
}

bool SimDesktop::ShowWindow(HWND window, int command) {
  SimWindow* w = Find(window);
  if (!w) return false;
  bool was = w->Visible;
  Log("ShowWindow " + w->ClassName + " " + std::to_string(command));
  // Bounds is taken back from RestoreBounds only after a minimized or maximized state; in the
  // normal state RestoreBounds may be old.
  auto leave = [w] {
    if (w->State != ShowState::Normal) w->Bounds = w->RestoreBounds;
    w->State = ShowState::Normal;
  };
  switch (command) {
    case SW_HIDE:
      w->Visible = false;
      break;
    case SW_SHOWMINIMIZED:
      // Saved only when leaving the normal state, so maximizing and then minimizing still restores
      // the first bounds, not the work area.
      if (w->State == ShowState::Normal) w->RestoreBounds = w->Bounds;
      w->State = ShowState::Minimized;
      w->Visible = true;
      break;
    case SW_SHOWMAXIMIZED:
      if (w->State == ShowState::Normal) w->RestoreBounds = w->Bounds;
      w->State = ShowState::Maximized;
      w->Bounds = GetWorkArea();
      w->Visible = true;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      leave();
      w->Visible = true;
      break;
    // Other commands, such as SW_SHOW, leave the state alone, so a minimized window becomes
    // visible but stays minimized.
    default:
      w->Visible = true;
      break;
  }
  return was;
}

bool SimDesktop::IsWindowVisible(HWND window) {
  SimWindow* w = Find(window);
  return w && w->Visible;
}

bool SimDesktop::RedrawWindow(HWND window, unsigned flags) {
  SimWindow* w = Find(window);
  if (!w) return false;
  ++w->Redraws;
  Log("RedrawWindow " + w->ClassName + " " + Hex(flags));
  return true;
}

HWND SimDesktop::SetParent(HWND window, HWND parent) {
  SimWindow* w = Find(window);
  if (!w) return 0;
  HWND old = Reparent(*w, parent, FDesktop);
  Log("SetParent " + w->ClassName + " " + (parent ? Name(parent) : "0"));
  return old;
}

HWND SimDesktop::GetParent(HWND window) {
  SimWindow* w = Find(window);
  return w ? w->Parent : 0;
}

HWND SimDesktop::FindWindow(const std::string& className, const std::string& title) {
  // An empty argument matches everything, and the first match in FWindows order wins, whatever the
  // stacking.
  for (const auto& [handle, w] : FWindows)
    if ((className.empty() || w.ClassName == className) && (title.empty() || w.Caption == title)) return handle;
  return 0;
}

bool SimDesktop::SetWindowText(HWND window, const std::string& text) {
  SimWindow* w = Find(window);
  if (!w) return false;
  w->Caption = text;
  Log("SetWindowText " + w->ClassName + " " + text);
  return true;
}

Rect SimDesktop::GetWindowRect(HWND window) {
  SimWindow* w = Find(window);
  return w ? w->Bounds : Rect{};
}

Rect SimDesktop::AdjustWindowRectEx(Rect client, std::uint32_t style, std::uint32_t) {
  return OuterRect(client, style, kFrames);
}

HWND SimDesktop::SetCapture(HWND window) {
  HWND old = FCapture;
  if (Find(window)) FCapture = window;
  return old;
}

bool SimDesktop::ReleaseCapture() {
  FCapture = 0;
  return true;
}

// ---- Z-order ----

void SimDesktop::SortZOrder() {
  // Index 0 is the top. A stable sort keeps the order inside a band, so Raise brings a window to
  // the top of its band, not above a higher one. FZOrder must hold just handles found in FWindows,
  // since operator[] would add an empty record for another.
  std::stable_sort(FZOrder.begin(), FZOrder.end(),
                   [this](HWND a, HWND b) { return OwnBand(FWindows[a]) < OwnBand(FWindows[b]); });
}

void SimDesktop::Raise(HWND window) {
  std::erase(FZOrder, window);
  FZOrder.insert(FZOrder.begin(), window);
  SortZOrder();
}

void SimDesktop::Lower(HWND window) {
  std::erase(FZOrder, window);
  FZOrder.push_back(window);
  SortZOrder();
}

WindowLook SimDesktop::LookOf(const SimWindow& w) const {
  return gk::LookOf(w, [this](HWND h) -> const WindowFacts* { return Window(h); });
}

Band SimDesktop::BandOf(HWND window) const {
  const SimWindow* w = Window(window);
  return w ? LookOf(*w).InBand : Band::Normal;
}

std::vector<const SimWindow*> SimDesktop::Windows() const {
  std::vector<const SimWindow*> out;
  // The pointers lead into FWindows, so they must not be kept past a window's removal.
  for (HWND h : FZOrder) out.push_back(&FWindows.at(h));
  return out;
}

int SimDesktop::ZIndex(HWND window) const {
  auto it = std::find(FZOrder.begin(), FZOrder.end(), window);
  return it == FZOrder.end() ? -1 : static_cast<int>(it - FZOrder.begin());
}

bool SimDesktop::HasTaskbarButton(HWND window) const {
  const SimWindow* w = Window(window);
  return w && w->Visible && LookOf(*w).TaskbarButton;
}

// ---- Mouse ----

Point SimDesktop::ClientOrigin(const SimWindow& w) {
  // The outer rectangle of an empty client area gives the frame's offsets as negative numbers:
  // with -8, -31, a window at 100,100 has its client area at 108,131.
  Rect outer = AdjustWindowRectEx({0, 0, 0, 0}, w.Style, w.ExStyle);
  return {w.Bounds.left - outer.left, w.Bounds.top - outer.top};
}

void SimDesktop::Deliver(HWND over, Point client, const std::function<void(WindowEvents&, Point)>& event) {
  SimWindow* w = Find(over);
  if (!w) throw std::invalid_argument("no window " + std::to_string(over));
  // The sum is made in 64 bits and then limited, so extreme coordinates cannot overflow an int.
  auto clamp = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
  };
  Point origin = ClientOrigin(*w);
  FCursor = {clamp(std::int64_t{origin.x} + client.x), clamp(std::int64_t{origin.y} + client.y)};
  // A capturing window gets the event wherever the pointer is.
  SimWindow* target = FCapture ? Find(FCapture) : w;
  if (!target || !target->Events) return;
  Point to = ClientOrigin(*target);
  // Relative to the receiver: a press at 5,5 in a window with origin 100,100 sets the cursor to
  // 105,105, and a capturing window with origin 300,200 gets -195,-95.
  event(*target->Events, {FCursor.x - to.x, FCursor.y - to.y});
}

void SimDesktop::MouseDown(HWND over, MouseButton button, Point client) {
  Deliver(over, client, [button](WindowEvents& e, Point p) { e.NativeMouseDown(button, p); });
}

void SimDesktop::MouseMove(HWND over, Point client) {
  Deliver(over, client, [](WindowEvents& e, Point p) { e.NativeMouseMove(p); });
}

void SimDesktop::MouseUp(HWND over, MouseButton button, Point client) {
  Deliver(over, client, [button](WindowEvents& e, Point p) { e.NativeMouseUp(button, p); });
}

void SimDesktop::ClickCloseButton(HWND window) {
  SimWindow* w = Find(window);
  if (!w) throw std::invalid_argument("no window " + std::to_string(window));
  // This is a request; the record stays until something calls DestroyWindow.
  if (w->Events) w->Events->NativeCloseRequested();
}

// ---- Tray icon and menus ----

std::unique_ptr<TrayIconBackend> SimDesktop::CreateTrayIcon() { return std::make_unique<SimTrayIcon>(*this); }

bool SimDesktop::TrayIconShown() const {
  return std::any_of(FTrayIcons.begin(), FTrayIcons.end(), [](SimTrayIcon* t) { return t->Shown(); });
}

bool SimDesktop::ClickTray(MouseButton button) {
  // The first icon shown takes the click. The list is copied because the handler may add or
  // destroy icons, and the loop returns without touching the icon again.
  for (SimTrayIcon* icon : std::vector(FTrayIcons)) {
    if (!icon->Shown()) continue;
    if (icon->OnClick) icon->OnClick(button);
    return true;
  }
  return false;
}

bool SimDesktop::DoubleClickTray(MouseButton button) {
  for (SimTrayIcon* icon : std::vector(FTrayIcons)) {
    if (!icon->Shown()) continue;
    if (icon->OnClick) icon->OnClick(button);
    // The first click may have removed the icon (its program ended).
    if (std::find(FTrayIcons.begin(), FTrayIcons.end(), icon) == FTrayIcons.end()) return true;
    if (icon->OnDblClick) icon->OnDblClick(button);
    return true;
  }
  return false;
}

void SimDesktop::TrackPopupMenu(const std::vector<std::string>& captions, Point at,
                                std::function<void(std::size_t)> choose) {
  // Does not wait for a choice, and replaces a menu still open; choose is kept for ChooseMenuItem.
  // FMenu is set before OnMenuOpened, so that handler can already pick an item.
  FMenu = OpenMenu{captions, at, std::move(choose)};
  if (OnMenuOpened) OnMenuOpened(captions);
}

bool SimDesktop::ChooseMenuItem(const std::string& caption) {
  if (!FMenu) return false;
  // The menu is taken out and closed before Choose runs, so that the choice can open another menu.
  // A caption that is not found closes it too.
  OpenMenu menu = std::move(*FMenu);
  FMenu.reset();
  for (std::size_t i = 0; i < menu.Captions.size(); ++i) {
    // A separator, "-", cannot be chosen; of equal captions the first wins.
    if (menu.Captions[i] != caption || caption == "-") continue;
    menu.Choose(i);
    return true;
  }
  return false;
}

// ---- Hotkeys ----

std::uint16_t SimDesktop::GlobalAddAtom(const std::string& name) {
  for (const auto& [atom, n] : FAtoms)
    if (n == name) return atom;
  std::uint16_t atom = FNextAtom++;
  FAtoms[atom] = name;
  Log("GlobalAddAtom " + name);
  return atom;
}

void SimDesktop::GlobalDeleteAtom(std::uint16_t atom) { FAtoms.erase(atom); }

std::string SimDesktop::AtomName(std::uint16_t atom) const {
  auto it = FAtoms.find(atom);
  return it == FAtoms.end() ? std::string() : it->second;
}

bool SimDesktop::RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) {
  Log("RegisterHotKey " + Name(window) + " " + std::to_string(modifiers) + " " + Hex(virtualKey));
  auto taken = [&](unsigned m, unsigned k) { return m == modifiers && k == virtualKey; };
  // A combination counts as taken whichever window holds it, whether here or noted by
  // TakeHotkeyElsewhere.
  for (const auto& [m, k] : FTakenElsewhere)
    if (taken(m, k)) return false;
  for (const Hotkey& h : FHotkeys)
    if (taken(h.Modifiers, h.VirtualKey)) return false;
  FHotkeys.push_back({window, id, modifiers, virtualKey});
  return true;
}

bool SimDesktop::UnregisterHotKey(HWND window, int id) {
  return std::erase_if(FHotkeys, [&](const Hotkey& h) { return h.Window == window && h.Id == id; }) > 0;
}

void SimDesktop::TakeHotkeyElsewhere(unsigned modifiers, unsigned virtualKey) {
  FTakenElsewhere.emplace_back(modifiers, virtualKey);
}

bool SimDesktop::PressHotkey(unsigned modifiers, unsigned virtualKey) {
  // Modifiers must match exactly. The press is posted, not handled here, and the result is that of
  // PostMessage.
  for (const Hotkey& h : FHotkeys)
    if (h.Modifiers == modifiers && h.VirtualKey == virtualKey)
      return gk::PostMessage(h.Window, WM_HOTKEY, static_cast<std::uintptr_t>(h.Id));
  return false;
}

void SimDesktop::RemoveShell() {
  for (auto it = FWindows.begin(); it != FWindows.end();) {
    if (it->second.ClassName == "Progman") {
      // The handle is read from the iterator before erase makes it invalid.
      std::erase(FZOrder, it->first);
      it = FWindows.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- Metrics ----

int SimDesktop::GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return FScreenWidth;
  if (index == SM_CYSCREEN) return FScreenHeight;
  return 0;
}

Rect SimDesktop::GetWorkArea() { return FWorkArea; }

void SimDesktop::SetScreen(int width, int height) {
  FScreenWidth = width;
  FScreenHeight = height;
  // Ordinary windows keep their bounds, even maximized ones. The work area is computed anew, so a
  // SetWorkArea call must come after this one to last; a screen lower than the taskbar gives
  // height 0.
  for (auto& [handle, w] : FWindows)
    if (w.Shell) w.Bounds = {0, 0, width, height};
  FWorkArea = {0, 0, width, std::max(height - kTaskbarHeight, 0)};
}

void SimDesktop::SetWorkArea(Rect area) { FWorkArea = area; }

SimDesktop& Desktop() {
  auto* platform = dynamic_cast<SimPlatform*>(&CurrentPlatform());
  if (!platform) throw std::logic_error("the current platform is not the simulated desktop");
  return platform->Desktop();
}

}  // namespace gk::sim
