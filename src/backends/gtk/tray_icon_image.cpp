/*
 * Draws one round, colour-graded icon with cairo and gives it as a GdkPixbuf or as plain bytes;
 * both functions use the same drawing routine, copy the pixels out of its surface and then destroy
 * it.
 */
#include "backends/gtk/tray_icon_image.h"

#include <cairo.h>
#include <gdk/gdk.h>

#include <cmath>

namespace gk::gtk {
namespace {

// A rounded glimmer: a warm centre fading to blue, filling the square.
cairo_surface_t* DrawIcon(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // The shape is laid out on a 32-unit grid: at size 64, s is 2 and the disc's radius of 14
  // becomes 28 pixels.
  const double s = size / 32.0;
  cairo_pattern_t* glow = cairo_pattern_create_radial(12 * s, 12 * s, 2 * s, 16 * s, 16 * s, 15 * s);
  cairo_pattern_add_color_stop_rgb(glow, 0, 1.0, 0.95, 0.6);
  cairo_pattern_add_color_stop_rgb(glow, 1, 0.2, 0.45, 0.9);
  cairo_set_source(cr, glow);
  cairo_arc(cr, 16 * s, 16 * s, 14 * s, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace

GdkPixbuf* TrayIconPixbuf(int size) {
  cairo_surface_t* surface = DrawIcon(size);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
  cairo_surface_destroy(surface);
  return pixbuf;
}

std::vector<std::uint8_t> TrayIconArgb(int size) {
  cairo_surface_t* surface = DrawIcon(size);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    // Cairo keeps each pixel as a native-endian premultiplied 32-bit word.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < size; ++x) {
      const std::uint32_t p = row[x];
      const unsigned a = p >> 24;
      // Undoes cairo's multiplication by alpha, with a / 2 added to round to nearest: c = 64 at a
      // = 128 gives (16320 + 64) / 128 = 128. Alpha 0 gives 0, which also avoids a division by
      // zero.
      auto unpremultiply = [a](unsigned c) { return a ? static_cast<std::uint8_t>((c * 255 + a / 2) / a) : 0; };
      out.push_back(static_cast<std::uint8_t>(a));
      out.push_back(unpremultiply((p >> 16) & 0xFF));
      out.push_back(unpremultiply((p >> 8) & 0xFF));
      out.push_back(unpremultiply(p & 0xFF));
    }
  }
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace gk::gtk
