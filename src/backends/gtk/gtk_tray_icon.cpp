// The tray icon as a GtkStatusIcon, which X11 trays (XEmbed system trays) show. Where no tray
// runs, the icon is simply not embedded and no click ever arrives.
#include <gtk/gtk.h>

#include <utility>

#include "backends/gtk/gtk_desktop.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace gk::gtk {
namespace {

// The program's icon: a rounded glimmer drawn here, so no icon theme is needed.
GdkPixbuf* MakeIcon() {
  const int size = 32;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* glow = cairo_pattern_create_radial(12, 12, 2, 16, 16, 15);
  cairo_pattern_add_color_stop_rgb(glow, 0, 1.0, 0.95, 0.6);
  cairo_pattern_add_color_stop_rgb(glow, 1, 0.2, 0.45, 0.9);
  cairo_set_source(cr, glow);
  cairo_arc(cr, 16, 16, 14, 0, 2 * G_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_destroy(cr);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
  cairo_surface_destroy(surface);
  return pixbuf;
}

class GtkTrayIcon : public TrayIconBackend {
 public:
  GtkTrayIcon() = default;
  ~GtkTrayIcon() override { HideIcon(); }

  // The icon exists only while it is shown, and is made shown: GTK docks an icon in the tray as
  // it is made visible, and one hidden again at once (unrealized while the tray embeds it) or
  // shown again later made GDK thaw a window it had not frozen (a Gdk-CRITICAL about
  // gdk_window_thaw_toplevel_updates in about half the starts).
  void ShowIcon(const std::string& hint) override {
    if (!FIcon) {
      GdkPixbuf* icon = MakeIcon();
      FIcon = gtk_status_icon_new_from_pixbuf(icon);
      g_object_unref(icon);
      g_signal_connect(FIcon, "button-press-event", G_CALLBACK(OnPress), this);
      g_signal_connect(FIcon, "button-release-event", G_CALLBACK(OnRelease), this);
    }
    gtk_status_icon_set_tooltip_text(FIcon, hint.c_str());
    gtk_status_icon_set_title(FIcon, hint.c_str());
  }
  void HideIcon() override {
    if (!FIcon) return;
    gtk_status_icon_set_visible(FIcon, FALSE);
    g_signal_handlers_disconnect_by_data(FIcon, this);
    g_object_unref(std::exchange(FIcon, nullptr));
    FSwallowRelease = false;
  }

 private:
  // A click is a press and a release on the icon. In a double-click only the first click
  // counts as a click; the second press reports the double-click.
  static gboolean OnPress(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkTrayIcon*>(data);
    if (event->type == GDK_2BUTTON_PRESS) {
      self->FSwallowRelease = true;
      if (self->OnDblClick) self->OnDblClick(ButtonOf(event->button));
    }
    return TRUE;
  }
  static gboolean OnRelease(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkTrayIcon*>(data);
    if (self->FSwallowRelease) {
      self->FSwallowRelease = false;
      return TRUE;
    }
    if (self->OnClick) self->OnClick(ButtonOf(event->button));
    return TRUE;
  }

  GtkStatusIcon* FIcon = nullptr;
  bool FSwallowRelease = false;
};

}  // namespace

std::unique_ptr<TrayIconBackend> CreateGtkTrayIcon() { return std::make_unique<GtkTrayIcon>(); }

}  // namespace gk::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
