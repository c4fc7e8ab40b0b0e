#pragma once
// The program's tray icon, drawn here at any size so that no icon theme is needed: a pixbuf for
// the XEmbed icon and the StatusNotifierItem's pixel form.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <vector>

namespace gk::gtk {

// A new reference.
GdkPixbuf* TrayIconPixbuf(int size);

// size x size pixels, each as A, R, G, B bytes (ARGB32 in network byte order), not
// premultiplied: the StatusNotifierItem's IconPixmap.
std::vector<std::uint8_t> TrayIconArgb(int size);

}  // namespace gk::gtk
