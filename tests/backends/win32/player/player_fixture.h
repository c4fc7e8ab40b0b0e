#pragma once
// The player tests' common ground: OLE initialised on the test's thread, a player control on a
// player made from the fake player library, and the fake's journal of what the container did.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/win32/player/flash_player.h"
#include "fake_movies.h"
#include "forms/player_control.h"

namespace gk::test {
using namespace win32;  // the backend under test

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

}  // namespace gk::test
