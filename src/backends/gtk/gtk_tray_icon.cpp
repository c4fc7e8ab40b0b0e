// The tray icon as a GtkStatusIcon, which X11 trays (XEmbed system trays) show. Where no tray
// runs, the icon is simply not embedded and no click ever arrives.
#include <gtk/gtk.h>

#include <utility>

#include "backends/gtk/gtk_desktop.h"
#include "backends/gtk/tray_icon_image.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace gk::gtk {
namespace {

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
      GdkPixbuf* icon = TrayIconPixbuf(32);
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

std::unique_ptr<TrayIconBackend> CreateXEmbedTrayIcon() { return std::make_unique<GtkTrayIcon>(); }

}  // namespace gk::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
