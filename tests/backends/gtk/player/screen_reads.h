// What the screen shows, read from the X server's root window: for the tests that look at real
// windows on a private display (the player view's and the program's).
#pragma once

#include <cstdint>

namespace gk::test {

// The colour (0xRRGGBB) the screen shows at x, y; 0xFFFFFFFF when it cannot be read.
std::uint32_t ScreenPixel(int x, int y);
// How much of the screen's rectangle is dark (each channel below 0x80): 0 to 1.
double DarkShare(int x, int y, int width, int height);
// The colours are alike within tolerance in each channel.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 12);
// The colour over drawn at alpha (0 to 1) on the colour under, as a compositor blends them.
std::uint32_t Blend(std::uint32_t over, std::uint32_t under, double alpha);

}  // namespace gk::test
