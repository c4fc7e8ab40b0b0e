// Small scripted movies for the player view's tests: ActionScript compiled and assembled by gk_swf.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gk::test {

using Bytes = std::vector<std::uint8_t>;

// Frame 1 registers callbacks, then calls the host:
//   probe():   r = call("Probe"); call("Report", typeof r, r); return r
//   twice(x):  return x * 2
//   deep():    return call("Deep")
//   then: call("Args", "Tom & <Jerry> \"q\" 'a'", 300, -1.5, true, false, null, undefined,
//              [1, "x"], {k: 2}); call("alert(1);//"); call("Started")
//   burst(n):  calls Ping() n times
Bytes ProtocolMovie();

// Sets _global.X = value, registers oldFn() returning "old", then calls First(_global.X).
Bytes GlobalSetterMovie(const std::string& value);
// Calls name(_global.X, typeof GK) once.
Bytes GlobalReaderMovie(const std::string& name);

// Three frames, each calling Frame(n) and stopping.
Bytes TimelineMovie();

// Calls Tick() on every frame, for ever (two frames looping), at the given frame rate.
Bytes TickerMovie(double frameRate);

// A movie of the given stage size and background with one opaque rectangle (RGB), calling
// Drawn() in its first frame.
Bytes RectangleMovie(int width, int height, int x, int y, int w, int h, std::uint32_t rgb,
                     std::uint32_t backgroundRgb);

// A square filled with one colour at an alpha (0 to 100), inside a clip of its own whose
// _alpha (0 to 100) is set after.
struct Square {
  int x = 0, y = 0, size = 0;
  std::uint32_t rgb = 0;
  int fillAlpha = 100, clipAlpha = 100;
};
// A 200 by 200 white stage with the squares drawn by script, each in a clip of its own; calls
// Drawn() in its first frame.
Bytes SquaresMovie(const std::vector<Square>& squares);

// A 200 by 100 white stage with a text field over all of it showing text in black, 40 pixels
// high, in the device font "_sans"; calls Drawn() in its first frame.
Bytes TextMovie(const std::string& text);

// Runs switch, do-while, for-in, labels, try/catch/finally, the bit and word operators and
// Flash's global functions, then calls Results(text) with what each gave, joined with '|'.
Bytes ConstructsMovie();

}  // namespace gk::test
