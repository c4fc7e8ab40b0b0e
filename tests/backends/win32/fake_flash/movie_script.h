#pragma once
// The movies the fake player plays: a short text instead of a SWF. One instruction a line:
//
//   fake-flash-movie                   first line: marks the bytes as a script (after a line
//                                      "FWS" in a script that is a pack's main movie)
//   send REQUEST                       the movie calls out with REQUEST each time it plays
//   answer NAME TEXT                   registers function NAME, which answers TEXT
//   relay NAME REQUEST                 registers function NAME, which calls out with REQUEST and
//                                      answers the reply it got (<undefined/> for none)
//   rect X Y WIDTH HEIGHT AARRGGBB     draws a rectangle (movie coordinates, colour with alpha)
//   background RRGGBB                  the windowed player's background (white by default)
//
// Bytes that do not start with the marker are some other movie (a real SWF): recorded, not played.
#include "backends/win32/win32_api.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gk::fake_flash {

struct MovieRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::uint32_t Argb = 0;
};

struct MovieFunction {
  bool Relays = false;
  std::string Text;  // the answer, or the request it relays
};

struct MovieScript {
  std::vector<std::string> Sends;
  std::map<std::string, MovieFunction> Functions;
  std::vector<MovieRect> Rects;
  std::uint32_t Background = 0xFFFFFF;
};

// The script the bytes hold, or nothing when they are not a script.
std::optional<MovieScript> ParseMovieScript(std::span<const std::uint8_t> bytes);

// Draws the script's rectangles with their alpha onto dc, the movie's origin at origin.
void DrawMovie(const MovieScript& script, HDC dc, POINT origin);

// The function name of a call request (<invoke name="...">).
std::string InvokedName(const std::string& request);

}  // namespace gk::fake_flash
