#pragma once
// What the program's loop runs for the file watch, for the tests of the system's file watch: the
// default GLib main context on Linux, the GUI loop's queue on Windows.
namespace gk::program {
void PumpEvents();
}
