#include "backends/gtk/gtk_desktop.h"

#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

namespace gk::gtk {
namespace {

// Window managers draw the frame of a captioned window outside the client area; these are the
// insets of the usual themes, used to report outer bounds the way the program expects them.
constexpr FrameMetrics kFrames{.SizingFrame = 4, .ThinFrame = 4, .CaptionBar = 22};

// The shell's desktop as the window rules see it: at the bottom, holding the windows pinned to it.
constexpr WindowFacts kShellDesktopFacts{.AtBottom = true, .Visible = true, .Shell = true};

// What a new GtkWindow shows before it is told otherwise.
constexpr WindowLook kGtkDefaultLook{.TaskbarButton = true, .Decorated = true};

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace

MouseButton ButtonOf(guint button) {
  switch (button) {
    case 1:
      return MouseButton::Left;
    case 3:
      return MouseButton::Right;
    default:
      return MouseButton::Middle;
  }
}

GtkDesktop::GtkDesktop() = default;

GtkDesktop::~GtkDesktop() {
  for (auto& [handle, w] : FWindows) {
    w->Desktop = nullptr;  // what the windows' last signals bring is not reported
    if (w->Window) gtk_widget_destroy(w->Window);
  }
}

GtkNativeWindow* GtkDesktop::Find(HWND window) {
  auto it = FWindows.find(window);
  return it == FWindows.end() ? nullptr : it->second.get();
}

Rect GtkDesktop::AdjustWindowRectEx(Rect client, std::uint32_t style, std::uint32_t) {
  return OuterRect(client, style, kFrames);
}

HWND GtkDesktop::CreateWindowEx(const CreateParams& params, WindowEvents* events) {
  auto w = std::make_unique<GtkNativeWindow>();
  static_cast<WindowFacts&>(*w) = NewWindowFacts(params, kDesktopWindow);
  w->Desktop = this;
  w->Handle = FNext++;
  w->ClassName = params.ClassName;
  w->Caption = params.Caption;
  w->Bounds = params.Bounds;
  w->Shown = kGtkDefaultLook;
  w->Events = events;

  w->Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w->Window), w->Caption.c_str());
  gtk_window_set_resizable(GTK_WINDOW(w->Window), TRUE);
  // Every window can become transparent later, and the visual must be chosen before it is shown.
  GdkScreen* screen = gtk_widget_get_screen(w->Window);
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(w->Window, rgba);
  gtk_widget_set_app_paintable(w->Window, TRUE);
  w->Fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(w->Window), w->Fixed);
  gtk_widget_show(w->Fixed);
  gtk_widget_add_events(w->Window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  ConnectMouse(w->Window, *w);
  g_signal_connect(w->Window, "delete-event", G_CALLBACK(OnDelete), w.get());
  g_signal_connect(w->Window, "configure-event", G_CALLBACK(OnConfigure), w.get());
  g_signal_connect(w->Window, "draw", G_CALLBACK(OnDraw), w.get());

  HWND handle = w->Handle;
  GtkNativeWindow& ref = *w;
  FWindows.emplace(handle, std::move(w));
  ShowLook(ref);
  SetWindowPos(handle, HWND_TOP, ref.Bounds.left, ref.Bounds.top, ref.Bounds.Width(), ref.Bounds.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (params.Style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

void GtkDesktop::DestroyWindow(HWND window) {
  auto it = FWindows.find(window);
  if (it == FWindows.end()) return;
  if (FCapture == window) ReleaseCapture();
  GtkWidget* widget = it->second->Window;
  // Players are owned by their controls, not by the window: take them out before it goes.
  GList* children = gtk_container_get_children(GTK_CONTAINER(it->second->Fixed));
  for (GList* c = children; c; c = c->next) gtk_container_remove(GTK_CONTAINER(it->second->Fixed), GTK_WIDGET(c->data));
  g_list_free(children);
  FWindows.erase(it);
  gtk_widget_destroy(widget);
  // Windows inside it are top-level again.
  for (auto& [handle, w] : FWindows) {
    if (w->Parent == window) w->Parent = 0;
  }
  ShowLooks();
}

bool GtkDesktop::IsWindow(HWND window) { return window == kDesktopWindow || Find(window) != nullptr; }

std::int32_t GtkDesktop::GetWindowLong(HWND window, int index) {
  GtkNativeWindow* w = Find(window);
  return w ? GetStyleLong(*w, index) : 0;
}

std::int32_t GtkDesktop::SetWindowLong(HWND window, int index, std::int32_t value) {
  GtkNativeWindow* w = Find(window);
  if (!w) return 0;
  std::int32_t old = SetStyleLong(*w, index, value);
  ShowLooks();
  return old;
}

// A change to one window may change how the windows inside it are seen: every window is looked
// at again, and each is told only what changed.
void GtkDesktop::ShowLooks() {
  for (auto& [handle, w] : FWindows) ShowLook(*w);
}

void GtkDesktop::ShowLook(GtkNativeWindow& w) {
  const WindowLook look =
      LookOf(w, [this](HWND h) -> const WindowFacts* { return h == kShellDesktop ? &kShellDesktopFacts : Find(h); });
  const WindowLook was = w.Shown;
  if (look == was) return;
  w.Shown = look;
  GtkWindow* win = GTK_WINDOW(w.Window);
  if (look.Decorated != was.Decorated) gtk_window_set_decorated(win, look.Decorated);
  // Out of the old band before into the new one: keep-above and keep-below exclude each other.
  if (was.KeepAbove() && !look.KeepAbove()) gtk_window_set_keep_above(win, FALSE);
  if (was.KeepBelow() && !look.KeepBelow()) gtk_window_set_keep_below(win, FALSE);
  if (look.KeepAbove() && !was.KeepAbove()) gtk_window_set_keep_above(win, TRUE);
  if (look.KeepBelow() && !was.KeepBelow()) gtk_window_set_keep_below(win, TRUE);
  if (look.TaskbarButton != was.TaskbarButton) {
    gtk_window_set_skip_taskbar_hint(win, !look.TaskbarButton);
    gtk_window_set_skip_pager_hint(win, !look.TaskbarButton);
  }
  if (look.PinnedToDesktop && !was.PinnedToDesktop) gtk_window_stick(win);
  if (!look.PinnedToDesktop && was.PinnedToDesktop) gtk_window_unstick(win);
  if (look.Composited != was.Composited) gtk_widget_queue_draw(w.Window);
}

bool GtkDesktop::SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  GtkNativeWindow* w = Find(window);
  if (!w) return false;
  GtkWindow* win = GTK_WINDOW(w->Window);
  if (!(flags & SWP_NOMOVE)) {
    w->Bounds = {x, y, x + w->Bounds.Width(), y + w->Bounds.Height()};
    gtk_window_move(win, x, y);
  }
  if (!(flags & SWP_NOSIZE)) {
    w->Bounds.right = w->Bounds.left + std::max(cx, 0);
    w->Bounds.bottom = w->Bounds.top + std::max(cy, 0);
    Rect in = FrameInsets(w->Style, kFrames);
    // X11 windows are at least one pixel in each direction.
    int cw = std::max(1, cx - in.left - in.right);
    int ch = std::max(1, cy - in.top - in.bottom);
    gtk_widget_set_size_request(w->Fixed, cw, ch);
    gtk_window_resize(win, cw, ch);
  }
  if (!(flags & SWP_NOZORDER)) {
    const Restack restack = Reorder(*w, insertAfter);
    ShowLooks();
    // The band is the window manager's; the place inside it is asked of the X server.
    if (restack != Restack::Stay && gtk_widget_get_realized(w->Window)) {
      GdkWindow* gw = gtk_widget_get_window(w->Window);
      if (restack == Restack::Raise)
        gdk_window_raise(gw);
      else
        gdk_window_lower(gw);
    }
  }
  return true;
}

bool GtkDesktop::ShowWindow(HWND window, int command) {
  GtkNativeWindow* w = Find(window);
  if (!w) return false;
  bool was = w->Visible;
  GtkWindow* win = GTK_WINDOW(w->Window);
  switch (command) {
    case SW_HIDE:
      w->Visible = false;
      gtk_widget_hide(w->Window);
      return was;
    case SW_SHOWMINIMIZED:
      gtk_window_iconify(win);
      break;
    case SW_SHOWMAXIMIZED:
      gtk_window_maximize(win);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      gtk_window_deiconify(win);
      gtk_window_unmaximize(win);
      break;
    default:
      break;
  }
  w->Visible = true;
  if (!was) {
    // GTK maps a window shown again where it was first placed, unless told otherwise before the
    // map; and the window manager may place it elsewhere: keep the position the program set.
    const int left = w->Bounds.left, top = w->Bounds.top;
    gtk_window_move(win, left, top);
    gtk_widget_show(w->Window);
    gtk_window_move(win, left, top);
  }
  return was;
}

bool GtkDesktop::IsWindowVisible(HWND window) {
  GtkNativeWindow* w = Find(window);
  return w && w->Visible;
}

bool GtkDesktop::RedrawWindow(HWND window, unsigned) {
  GtkNativeWindow* w = Find(window);
  if (!w) return false;
  gtk_widget_queue_draw(w->Window);
  return true;
}

HWND GtkDesktop::SetParent(HWND window, HWND parent) {
  GtkNativeWindow* w = Find(window);
  if (!w) return 0;
  // Inside the shell's desktop a window is pinned to it: under every other window, on every
  // workspace, off the taskbar.
  HWND old = Reparent(*w, parent, kDesktopWindow);
  ShowLooks();
  return old;
}

HWND GtkDesktop::GetParent(HWND window) {
  GtkNativeWindow* w = Find(window);
  return w ? w->Parent : 0;
}

// A desktop drawn by a file manager is a window of type _NET_WM_WINDOW_TYPE_DESKTOP among the
// window manager's clients; a bare X server has none.
bool GtkDesktop::ShellDesktopExists() const {
  GdkDisplay* gdisplay = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdisplay)) return false;
  Display* display = GDK_DISPLAY_XDISPLAY(gdisplay);
  Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  Atom desktop = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = false;
  gdk_x11_display_error_trap_push(gdisplay);
  if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 4096, False, XA_WINDOW, &actual, &format,
                         &count, &after, &data) == Success &&
      data) {
    auto* windows = reinterpret_cast<Window*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) {
      unsigned char* types = nullptr;
      unsigned long n;
      if (XGetWindowProperty(display, windows[i], type, 0, 16, False, XA_ATOM, &actual, &format, &n, &after, &types) ==
              Success &&
          types) {
        auto* atoms = reinterpret_cast<Atom*>(types);
        for (unsigned long k = 0; k < n; ++k) found = found || atoms[k] == desktop;
        XFree(types);
      }
    }
    XFree(data);
  }
  gdk_x11_display_error_trap_pop_ignored(gdisplay);
  return found;
}

HWND GtkDesktop::FindWindow(const std::string& className, const std::string& title) {
  if (className == "Progman") return ShellDesktopExists() ? kShellDesktop : 0;
  for (auto& [handle, w] : FWindows) {
    if ((className.empty() || w->ClassName == className) && (title.empty() || w->Caption == title)) return handle;
  }
  return 0;
}

bool GtkDesktop::SetWindowText(HWND window, const std::string& text) {
  GtkNativeWindow* w = Find(window);
  if (!w) return false;
  w->Caption = text;
  gtk_window_set_title(GTK_WINDOW(w->Window), text.c_str());
  return true;
}

Rect GtkDesktop::GetWindowRect(HWND window) {
  if (window == kDesktopWindow) {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  GtkNativeWindow* w = Find(window);
  return w ? w->Bounds : Rect{};
}

HWND GtkDesktop::SetCapture(HWND window) {
  GtkNativeWindow* w = Find(window);
  HWND old = FCapture;
  if (!w) return old;
  FCapture = window;
  if (GdkWindow* gw = gtk_widget_get_window(w->Window)) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    gdk_seat_grab(seat, gw, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr);
  }
  return old;
}

bool GtkDesktop::ReleaseCapture() {
  if (!FCapture) return true;
  FCapture = 0;
  gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
  return true;
}

Point GtkDesktop::GetCursorPos() {
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  int x = 0, y = 0;
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  return {x, y};
}

// ---- Mouse ----

void GtkDesktop::ConnectMouse(GtkWidget* widget, GtkNativeWindow& w) {
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  // Button signals run their class handler last, so these see every event first and pass it
  // on: the player still gets its clicks.
  g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButton), &w);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(OnButton), &w);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnMotion), &w);
}

Point GtkDesktop::ClientPoint(const GtkNativeWindow& w, double xRoot, double yRoot) const {
  Rect in = FrameInsets(w.Style, kFrames);
  return {static_cast<int>(std::floor(xRoot)) - w.Bounds.left - in.left,
          static_cast<int>(std::floor(yRoot)) - w.Bounds.top - in.top};
}

gboolean GtkDesktop::OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* w = static_cast<GtkNativeWindow*>(data);
  // The same event bubbles from a player to its window: report it once, where it started.
  if (widget == w->Window && gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event)) != w->Window) return FALSE;
  GtkDesktop* desktop = w->Desktop;
  if (!desktop || !w->Events || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)) return FALSE;
  Point p = desktop->ClientPoint(*w, event->x_root, event->y_root);
  // While a window holds the capture, the release goes to it wherever it happens.
  GtkNativeWindow* target = w;
  if (desktop->FCapture && desktop->FCapture != w->Handle) {
    if (GtkNativeWindow* c = desktop->Find(desktop->FCapture)) {
      target = c;
      p = desktop->ClientPoint(*c, event->x_root, event->y_root);
    }
  }
  if (event->type == GDK_BUTTON_PRESS) {
    target->Events->NativeMouseDown(ButtonOf(event->button), p);
  } else {
    target->Events->NativeMouseUp(ButtonOf(event->button), p);
  }
  return FALSE;
}

gboolean GtkDesktop::OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  auto* w = static_cast<GtkNativeWindow*>(data);
  if (widget == w->Window && gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event)) != w->Window) return FALSE;
  GtkDesktop* desktop = w->Desktop;
  if (!desktop || !w->Events) return FALSE;
  GtkNativeWindow* target = w;
  if (desktop->FCapture) {
    if (GtkNativeWindow* c = desktop->Find(desktop->FCapture)) target = c;
  }
  target->Events->NativeMouseMove(desktop->ClientPoint(*target, event->x_root, event->y_root));
  return FALSE;
}

gboolean GtkDesktop::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<GtkNativeWindow*>(data);
  if (w->Events) w->Events->NativeCloseRequested();
  return TRUE;  // the form decides whether and when the window goes
}

gboolean GtkDesktop::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* w = static_cast<GtkNativeWindow*>(data);
  if (!w->Desktop) return FALSE;
  // The window manager may have moved the window (a user dragging a framed window): follow it.
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(w->Window), &x, &y);
  if (x != w->Bounds.left || y != w->Bounds.top) {
    int width = w->Bounds.Width(), height = w->Bounds.Height();
    w->Bounds = {x, y, x + width, y + height};
  }
  return FALSE;
}

gboolean GtkDesktop::OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* w = static_cast<GtkNativeWindow*>(data);
  if (w->Transparent || w->Shown.Composited) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  } else {
    cairo_set_source_rgb(cr, 1, 1, 1);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  return FALSE;
}

// ---- Players ----

void GtkDesktop::PlaceChild(GtkWidget* child, HWND window, Rect bounds, bool visible) {
  GtkWidget* current = gtk_widget_get_parent(child);
  GtkNativeWindow* w = Find(window);
  GtkWidget* fixed = w ? w->Fixed : nullptr;
  if (current && current != fixed) {
    g_object_ref(child);
    gtk_container_remove(GTK_CONTAINER(current), child);
    if (fixed) {
      gtk_fixed_put(GTK_FIXED(fixed), child, bounds.left, bounds.top);
      ConnectMouse(child, *w);
    }
    g_object_unref(child);
  } else if (!current && fixed) {
    gtk_fixed_put(GTK_FIXED(fixed), child, bounds.left, bounds.top);
    ConnectMouse(child, *w);
  }
  if (!fixed) return;
  gtk_fixed_move(GTK_FIXED(fixed), child, bounds.left, bounds.top);
  gtk_widget_set_size_request(child, std::max(1, bounds.Width()), std::max(1, bounds.Height()));
  gtk_widget_set_visible(child, visible);
}

void GtkDesktop::SetTransparent(HWND window, bool transparent) {
  GtkNativeWindow* w = Find(window);
  if (!w) return;
  w->Transparent = transparent;
  gtk_widget_queue_draw(w->Window);
}

// ---- Menus, message boxes, metrics ----

namespace {

// What an entry of an open menu reports when it is picked.
struct MenuPick {
  std::shared_ptr<std::function<void(std::size_t)>> choose;
  std::size_t index;
};

void OnMenuActivate(GtkMenuItem*, gpointer data) {
  auto* pick = static_cast<MenuPick*>(data);
  (*pick->choose)(pick->index);
}

void FreeMenuPick(gpointer data, GClosure*) { delete static_cast<MenuPick*>(data); }

gboolean DestroyMenu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  return G_SOURCE_REMOVE;
}

// Destroyed once the picked entry's activate has run, which comes after the menu closes.
void OnMenuDeactivate(GtkMenuShell* menu, gpointer) { g_idle_add(DestroyMenu, menu); }

}  // namespace

void GtkDesktop::TrackPopupMenu(const std::vector<std::string>& captions, Point at,
                                std::function<void(std::size_t)> choose) {
  GtkWidget* menu = gtk_menu_new();
  auto shared = std::make_shared<std::function<void(std::size_t)>>(std::move(choose));
  for (std::size_t i = 0; i < captions.size(); ++i) {
    bool separator = captions[i] == "-";
    GtkWidget* item = separator ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(captions[i].c_str());
    if (!separator) {
      g_signal_connect_data(item, "activate", G_CALLBACK(OnMenuActivate), new MenuPick{shared, i}, FreeMenuPick,
                            GConnectFlags(0));
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnMenuDeactivate), nullptr);
  // A click on our own window or XEmbed icon opens the menu at the pointer; a panel's request
  // over the bus comes with no event of ours, only the point it names.
  GdkEvent* current = gtk_get_current_event();
  if (current) {
    gdk_event_free(current);
    gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
  } else {
    // gtk_menu_popup_at_rect wants a trigger event; the older call places the menu itself.
    auto* point = new Point(at);
    g_object_set_data_full(G_OBJECT(menu), "gk-popup-point", point, [](gpointer p) { delete static_cast<Point*>(p); });
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_menu_popup(
        GTK_MENU(menu), nullptr, nullptr,
        [](GtkMenu*, gint* x, gint* y, gboolean* pushIn, gpointer data) {
          *x = static_cast<Point*>(data)->x;
          *y = static_cast<Point*>(data)->y;
          *pushIn = TRUE;
        },
        point, 0, GDK_CURRENT_TIME);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
}

void GtkDesktop::ShowMessageBox(const std::string& title, const std::string& text) {
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

int GtkDesktop::GetSystemMetrics(int index) {
  GdkRectangle r{};
  gdk_monitor_get_geometry(PrimaryMonitor(), &r);
  if (index == SM_CXSCREEN) return r.width;
  if (index == SM_CYSCREEN) return r.height;
  return 0;
}

Rect GtkDesktop::GetWorkArea() {
  GdkRectangle r{};
  gdk_monitor_get_workarea(PrimaryMonitor(), &r);
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

}  // namespace gk::gtk
