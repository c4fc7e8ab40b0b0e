#pragma once
// The fake player library and its movies, for the player's tests and bench.
#include <cstdint>
#include <string>
#include <vector>

namespace gk::win32::test {

// The fake player library's path: gk_fake_flash.dll beside the running program.
std::string FakeFlashPath();
// A movie script's bytes (tests/backends/win32/fake_flash/movie_script.h), its marker line added.
std::vector<std::uint8_t> Script(const std::string& lines);
// A call request of the host to the movie function name, without arguments.
std::string Invoke(const std::string& name);

}  // namespace gk::win32::test
