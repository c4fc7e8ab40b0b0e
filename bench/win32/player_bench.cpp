// Figures for the Windows player container, with the fake player library in place of the Flash
// player (so they measure the container and the control, not a movie):
//   the movie -> host -> movie round trip of a FlashCall (event, DeliverFlashCall, SetReturnValue),
//   the host -> movie round trip of CallFunction,
//   a call the host makes that calls the host back (CallFunction, FlashCall inside it),
//   one transparent repaint of a main-window-sized form (two draws, alpha, UpdateLayeredWindow),
//   beside what UpdateLayeredWindow alone costs for that size on this system.
// Run on a display: scripts/with-display scripts/wine-run gk_win32_player_bench.exe
#include "backends/win32/win32_api.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "backends/win32/player/flash_player.h"
#include "forms/player_control.h"
#include "form_window.h"
#include "fake_movies.h"

using Clock = std::chrono::steady_clock;
using gk::test::Invoke;
using gk::test::Script;

namespace {

constexpr int Burst = 200;
constexpr int Bursts = 15;

// The median over bursts of the time one run of work takes, in microseconds.
double MedianMicros(const std::function<void()>& work, int perBurst = Burst) {
  std::vector<double> perRun;
  for (int burst = 0; burst < Bursts; ++burst) {
    auto start = Clock::now();
    for (int i = 0; i < perBurst; ++i) work();
    perRun.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / perBurst);
  }
  std::sort(perRun.begin(), perRun.end());
  return perRun[perRun.size() / 2];
}

void Report(const char* what, double micros, double goal) {
  std::printf("%-46s %8.1f us   goal <= %6.0f us  %s\n", what, micros, goal, micros <= goal ? "ok" : "OVER");
}

// The system's part of a transparent repaint: a window-sized UpdateLayeredWindow.
double UpdateLayeredWindowMicros(::HWND window, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  RECT frame;
  ::GetWindowRect(window, &frame);
  POINT position{frame.left, frame.top}, source{0, 0};
  SIZE size{width, height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  double micros = MedianMicros(
      [&] { ::UpdateLayeredWindow(window, nullptr, &position, &size, dc, &source, 0, &blend, ULW_ALPHA); }, 10);
  ::SelectObject(dc, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return micros;
}

}  // namespace

int main() {
  ::OleInitialize(nullptr);
  {
    auto source = gk::win32::FlashPlayerSource::FromFile(gk::test::FakeFlashPath());
    gk::TTransparentFlashPlayerControl control(gk::win32::CreateFlashPlayer(source));
    control.OnFlashCall = [](const std::string&) -> std::optional<std::string> { return "<number>300</number>"; };

    std::string sends;
    for (int i = 0; i < Burst; ++i) sends += "send " + Invoke("GetWidth") + "\n";
    control.LoadMovieFromStream(
        Script(sends + "answer Echo <string>echo</string>\nrelay Ask " + Invoke("GetLeft") + "\n"));
    // One Play makes a burst of calls out.
    Report("movie -> host -> movie round trip (FlashCall)", MedianMicros([&] { control.Play(); }, 1) / Burst, 100);
    Report("host -> movie round trip (CallFunction)", MedianMicros([&] { control.CallFunction(Invoke("Echo")); }), 50);
    Report("CallFunction calling the host back", MedianMicros([&] { control.CallFunction(Invoke("Ask")); }), 150);

    gk::test::FormWindow form(100, 100, 426, 364, true);
    control.SetMakeParentTransparent(true);
    control.Backend().Place(gk::win32::FromNative(form.Handle()), 0, 0, 426, 364, true);
    control.LoadMovieFromStream(Script("rect 40 40 200 100 ff00ff00\nrect 60 60 50 50 80336699\n"));
    gk::test::PumpMessages();
    Report("transparent repaint, 426 x 364",
           MedianMicros(
               [&] {
                 control.Refresh();
                 MSG message;
                 while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
               },
               10),
           16700);  // one frame at 60 Hz
    std::printf("%-46s %8.1f us\n", "  of which UpdateLayeredWindow alone",
                UpdateLayeredWindowMicros(form.Handle(), 426, 364));
  }
  ::OleUninitialize();
  return 0;
}
