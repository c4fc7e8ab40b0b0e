#pragma once
// Shows a windowless control with per-pixel transparency: the control draws itself twice, once
// on black and once on white; where the two differ the movie is see-through, and the difference
// is its alpha. The result goes to the form's window with UpdateLayeredWindow, covering the whole
// window (its frame too), so only what the movie draws is seen.
#include "backends/win32/win32_api.h"

#include <oleidl.h>

#include <cstdint>

namespace gk::win32 {

class LayeredPainter {
 public:
  LayeredPainter() = default;
  ~LayeredPainter();
  LayeredPainter(const LayeredPainter&) = delete;
  LayeredPainter& operator=(const LayeredPainter&) = delete;

  // Draws view at bounds (the window's client coordinates) into the layered window; a hidden
  // control (visible false, or no view) leaves the window fully transparent.
  void Paint(::HWND window, IViewObject* view, const RECT& bounds, bool visible);

 private:
  struct Surface {
    HDC Dc = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Previous = nullptr;
    std::uint32_t* Pixels = nullptr;
  };
  void Resize(int width, int height);
  void Release(Surface& surface);
  static void Draw(Surface& surface, IViewObject* view, const RECT& bounds, POINT origin);
  // Turns the drawing on black into premultiplied colour with the alpha the two drawings give.
  void Compose();

  int FWidth = 0, FHeight = 0;
  Surface FOnBlack, FOnWhite;
};

}  // namespace gk::win32
