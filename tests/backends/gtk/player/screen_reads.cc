/*
 * Grabs pixels from the X root window and does the colour arithmetic for judging them. Both
 * readers check the bounds, fetch an XImage and destroy it before returning, sharing one
 * connection that the first read opens. Near and Blend work on plain numbers and need no display.
 */
#include "screen_reads.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <stdexcept>

namespace gk::test {
namespace {

// A connection of its own, apart from the one GTK uses.
Display* X() {
  // A throw leaves the static unset, so the next call tries to open the display again.
  static Display* display = [] {
    Display* d = XOpenDisplay(nullptr);
    if (!d) throw std::runtime_error("cannot open the display");
    return d;
  }();
  return display;
}

// Whether the rectangle lies on the screen: reading outside it is an X error, which would end
// the test program.
bool OnScreen(int x, int y, int width, int height) {
  const int screen = DefaultScreen(X());
  return x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= DisplayWidth(X(), screen) &&
         y + height <= DisplayHeight(X(), screen);
}

}  // namespace

std::uint32_t ScreenPixel(int x, int y) {
  if (!OnScreen(x, y, 1, 1)) return 0xFFFFFFFF;
  XImage* image = XGetImage(X(), DefaultRootWindow(X()), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Clearing the top byte keeps a pixel that was read distinct from the failure value 0xFFFFFFFF.
  return static_cast<std::uint32_t>(p & 0xFFFFFF);
}

double DarkShare(int x, int y, int width, int height) {
  if (!OnScreen(x, y, width, height)) return 0;
  XImage* image = XGetImage(X(), DefaultRootWindow(X()), x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return 0;
  int dark = 0;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // Tests the top bit of each channel: 0x7F7F7F counts as dark, 0x7F807F does not.
      if ((XGetPixel(image, column, row) & 0x808080) == 0) ++dark;
    }
  }
  XDestroyImage(image);
  return static_cast<double>(dark) / (width * height);
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (ca - cb > tolerance || cb - ca > tolerance) return false;
  }
  return true;
}

std::uint32_t Blend(std::uint32_t over, std::uint32_t under, double alpha) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const double top = (over >> shift) & 0xFF, bottom = (under >> shift) & 0xFF;
    // Half of 255 over 0 is 127.5, rounded to 128. An alpha outside 0 to 1 could spill into the
    // neighbouring channel.
    out |= static_cast<std::uint32_t>(std::lround(alpha * top + (1 - alpha) * bottom)) << shift;
  }
  return out;
}

}  // namespace gk::test
