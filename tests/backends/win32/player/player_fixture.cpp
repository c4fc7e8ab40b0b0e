/*
 * Sets up OLE and the player around each test, and reads the fake's journal through an ordinary
 * call into the movie.
 */
#include "player_fixture.h"

#include "backends/win32/win32_api.h"

#include <ole2.h>

#include <sstream>

namespace gk::test {
using namespace win32;  // the backend under test

void PlayerTest::SetUp() { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }

void PlayerTest::TearDown() {
  // The control goes before the test's source, and both before OLE closes, since COM objects must
  // be released while it is still initialised.
  FControl.reset();
  FSource.reset();
  ::OleUninitialize();
}

void PlayerTest::MakeControl(std::shared_ptr<FlashPlayerSource> source) {
  FSource = source ? source : FlashPlayerSource::FromFile(FakeFlashPath());
  FControl = std::make_unique<TTransparentFlashPlayerControl>(CreateFlashPlayer(FSource));
}

std::vector<std::string> PlayerTest::Journal() {
  std::istringstream text(FControl->CallFunction(Invoke("journal")));
  std::vector<std::string> entries;
  for (std::string line; std::getline(text, line);) entries.push_back(line);
  return entries;
}

}  // namespace gk::test
