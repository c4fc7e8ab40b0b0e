#pragma once
// The player tests' common ground: OLE initialised on the test's thread, the fake player library
// (gk_fake_flash.dll beside the test program), a player control on a player made from it, and the
// fake's journal of what the container did.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/player/flash_player.h"
#include "forms/player_control.h"

namespace gk::win32::test {

// The fake player library's path.
std::string FakeFlashPath();
// A movie script's bytes (tests/win32/fake_flash/movie_script.h), its marker line added.
std::vector<std::uint8_t> Script(const std::string& lines);
// A call request of the host to the movie function name, without arguments.
std::string Invoke(const std::string& name);

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A control on a new player from source (the fake library file unless a test gives another).
  void MakeControl(std::shared_ptr<FlashPlayerSource> source = nullptr);
  // What the fake player recorded, one entry a line.
  std::vector<std::string> Journal();

  std::shared_ptr<FlashPlayerSource> FSource;
  std::unique_ptr<TTransparentFlashPlayerControl> FControl;
};

}  // namespace gk::win32::test
