// A layered window shows what was drawn into it, pixel by pixel, and what lies under it where
// that is see-through (the compositor of scripts/with-display draws the screen).
#include "desktop_test_support.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using LayeredTest = DesktopTest;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kRoot = RGB(0x33, 0x66, 0x99);  // the background scripts/with-display sets

COLORREF ScreenPixel(int x, int y) {
  HDC screen = ::GetDC(nullptr);
  const COLORREF c = ::GetPixel(screen, x, y);
  ::ReleaseDC(nullptr, screen);
  return c;
}

bool Near(COLORREF a, COLORREF b) {
  auto close = [](int x, int y) { return x - y < 16 && y - x < 16; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

// Premultiplied 32-bit pixels: the left half opaque red, the right half fully transparent.
void DrawHalfRed(HWND window, int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels[y * size + x] = x < size / 2 ? 0xFFFF0000u : 0u;
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  SIZE extent{size, size};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(
      ::UpdateLayeredWindow(ToNative(window), nullptr, nullptr, &extent, memory, &origin, 0, &blend, ULW_ALPHA));
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

TEST_F(LayeredTest, SeeThroughWhereNothingIsDrawn) {
  constexpr int kSize = 100;
  HWND w = MakeWindow(WS_POPUP, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, {300, 300, 300 + kSize, 300 + kSize});
  DrawHalfRed(w, kSize);
  FDesktop->ShowWindow(w, SW_SHOW);
  EXPECT_TRUE(PumpUntil([] { return Near(ScreenPixel(320, 350), kRed); })) << std::hex << ScreenPixel(320, 350);
  // The compositor may show the window whole for a moment before it blends it.
  EXPECT_TRUE(PumpUntil([] { return Near(ScreenPixel(380, 350), kRoot); })) << std::hex << ScreenPixel(380, 350);
}

// The extended style added later, as the desktop-pinning commands do, makes a window layered.
TEST_F(LayeredTest, AWindowMadeLayeredLater) {
  constexpr int kSize = 80;
  HWND w = MakeWindow(WS_POPUP, WS_EX_TOOLWINDOW, {500, 200, 500 + kSize, 200 + kSize});
  FDesktop->SetWindowLong(w, GWL_EXSTYLE, FDesktop->GetWindowLong(w, GWL_EXSTYLE) | WS_EX_LAYERED);
  DrawHalfRed(w, kSize);
  FDesktop->ShowWindow(w, SW_SHOW);
  FDesktop->SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil([] { return Near(ScreenPixel(510, 240), kRed); })) << std::hex << ScreenPixel(510, 240);
  // The compositor may show the window whole for a moment before it blends it.
  EXPECT_TRUE(PumpUntil([] { return Near(ScreenPixel(570, 240), kRoot); })) << std::hex << ScreenPixel(570, 240);
}

}  // namespace
}  // namespace gk::test
