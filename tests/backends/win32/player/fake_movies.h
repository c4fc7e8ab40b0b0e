#pragma once
// The fake player library and its movies, for the player's tests and bench.
#include <cstdint>
#include <string>
#include <vector>

#include "support/requests.h"

namespace gk::test {

// The fake player library's path: gk_fake_flash.dll beside the running program.
std::string FakeFlashPath();
// A movie script's bytes (tests/backends/win32/fake_flash/movie_script.h), its marker line added.
std::vector<std::uint8_t> Script(const std::string& lines);

}  // namespace gk::test
