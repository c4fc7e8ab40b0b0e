#include "backends/win32/player/layered_painter.h"

#include <algorithm>
#include <cstring>

#include "seam/window_system.h"

namespace gk::win32 {

LayeredPainter::~LayeredPainter() {
  Release(FOnBlack);
  Release(FOnWhite);
}

void LayeredPainter::Release(Surface& surface) {
  if (surface.Dc) {
    ::SelectObject(surface.Dc, surface.Previous);
    ::DeleteDC(surface.Dc);
  }
  if (surface.Bitmap) ::DeleteObject(surface.Bitmap);
  surface = {};
}

void LayeredPainter::Resize(int width, int height) {
  if (width == FWidth && height == FHeight) return;
  Release(FOnBlack);
  Release(FOnWhite);
  FWidth = width;
  FHeight = height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  for (Surface* surface : {&FOnBlack, &FOnWhite}) {
    surface->Dc = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    surface->Bitmap = ::CreateDIBSection(surface->Dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    surface->Pixels = static_cast<std::uint32_t*>(bits);
    surface->Previous = ::SelectObject(surface->Dc, surface->Bitmap);
  }
}

void LayeredPainter::Draw(Surface& surface, IViewObject* view, const RECT& bounds, POINT origin) {
  // The control draws in the window's client coordinates; the surface covers the whole window.
  ::SetViewportOrgEx(surface.Dc, origin.x, origin.y, nullptr);
  RECTL where{bounds.left, bounds.top, bounds.right, bounds.bottom};
  view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, surface.Dc, &where, nullptr, nullptr, 0);
  ::SetViewportOrgEx(surface.Dc, 0, 0, nullptr);
  ::GdiFlush();
}

void LayeredPainter::Compose() {
  std::size_t count = static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight);
  std::uint32_t* out = FOnBlack.Pixels;
  const std::uint32_t* white = FOnWhite.Pixels;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t b = out[i], w = white[i];
    // Drawn on black a pixel is alpha * colour; on white, alpha * colour + (255 - alpha). Green
    // carries the alpha; the colour drawn on black is already premultiplied.
    int alpha = 255 - (static_cast<int>((w >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF));
    alpha = std::clamp(alpha, 0, 255);
    auto channel = [&](int shift) {
      return static_cast<std::uint32_t>(std::min<int>(static_cast<int>((b >> shift) & 0xFF), alpha)) << shift;
    };
    out[i] = static_cast<std::uint32_t>(alpha) << 24 | channel(16) | channel(8) | channel(0);
  }
}

void LayeredPainter::Paint(::HWND window, IViewObject* view, const RECT& bounds, bool visible) {
  if ((::GetWindowLongW(window, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_LAYERED)) == 0) return;
  RECT frame;
  if (!::GetWindowRect(window, &frame)) return;
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return;
  Resize(width, height);
  if (!FOnBlack.Pixels || !FOnWhite.Pixels) return;
  std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::memset(FOnBlack.Pixels, 0x00, bytes);
  std::memset(FOnWhite.Pixels, 0xFF, bytes);
  if (visible && view && bounds.right > bounds.left && bounds.bottom > bounds.top) {
    POINT client{0, 0};
    ::ClientToScreen(window, &client);
    POINT origin{client.x - frame.left, client.y - frame.top};
    Draw(FOnBlack, view, bounds, origin);
    Draw(FOnWhite, view, bounds, origin);
  }
  Compose();
  POINT position{frame.left, frame.top}, source{0, 0};
  SIZE size{width, height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(window, nullptr, &position, &size, FOnBlack.Dc, &source, 0, &blend, ULW_ALPHA);
}

}  // namespace gk::win32
