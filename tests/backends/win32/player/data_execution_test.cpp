// Data execution prevention at start: on for every source of the player library but a library
// loaded from memory (the one a pack carries), with the players' sources as the program has
// them once its host is built, and a switch standing in for the 32-bit process's, which cannot
// run here.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/win32/player/data_execution.h"
#include "backends/win32/wide_text.h"
#include "backends/win32/player/flash_player_source.h"
#include "player_fixture.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

// A 32-bit process's switch: records the calls, answers as told.
class RecordingSwitch : public DepSwitch {
 public:
  bool Settable() const override { return FSettable; }
  unsigned long TurnOn() override {
    ++FTurnOns;
    return FError;
  }
  std::optional<bool> IsOn() const override { return FOn; }

  bool FSettable = true;
  unsigned long FError = 0;
  std::optional<bool> FOn;
  int FTurnOns = 0;
};

std::vector<std::uint8_t> FakeFlashBytes() {
  std::ifstream in(Widen(FakeFlashPath()).c_str(), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataExecutionTest : public PlayerTest {};

struct Start {
  const char* Name;
  // The players' source once the host is built: the platform holds none until a pack hands
  // its library over (Win32Platform::PlayerLibraryOrigin is OriginOf its source).
  std::function<std::shared_ptr<FlashPlayerSource>()> Source;
  PlayerOrigin Origin;
  DepOutcome Outcome;
};

TEST_F(DataExecutionTest, OnForEverySourceButALibraryInMemory) {
  const std::vector<Start> starts = {
      {"pack with the library", [] { return FlashPlayerSource::FromImage(FakeFlashBytes()); },
       PlayerOrigin::LibraryInMemory, DepOutcome::KeptOffForMemory},
      {"pack without the library", [] { return std::shared_ptr<FlashPlayerSource>(); }, PlayerOrigin::InstalledControl,
       DepOutcome::TurnedOn},
      {"library file", [] { return FlashPlayerSource::FromFile(FakeFlashPath()); }, PlayerOrigin::LibraryFile,
       DepOutcome::TurnedOn},
      {"installed control", [] { return FlashPlayerSource::Installed(); }, PlayerOrigin::InstalledControl,
       DepOutcome::TurnedOn},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.Name);
    const std::shared_ptr<FlashPlayerSource> source = start.Source();
    ASSERT_EQ(OriginOf(source.get()), start.Origin);
    RecordingSwitch dep;
    const DepChoice choice = ChooseDataExecutionPrevention(OriginOf(source.get()), dep);
    EXPECT_EQ(choice.Outcome, start.Outcome);
    const bool inMemory = start.Origin == PlayerOrigin::LibraryInMemory;
    EXPECT_EQ(dep.FTurnOns, inMemory ? 0 : 1);
    // Only the library in memory has something to say: that DEP stays off, once.
    EXPECT_EQ(choice.Note.find("data execution prevention stays off") == 0, inMemory) << choice.Note;
  }
}

TEST(DataExecution, WhatARefusedOrMissingSwitchLeaves) {
  struct Case {
    const char* Name;
    bool Settable;
    std::optional<bool> OnAfterRefusal;
    DepOutcome Outcome;
    const char* Note;
  };
  const std::vector<Case> cases = {
      {"64-bit process", false, std::nullopt, DepOutcome::FixedBySystem, ""},
      {"system keeps it on", true, true, DepOutcome::Refused,
       "data execution prevention could not be turned on (error 5): the system keeps it on"},
      {"system keeps it off", true, false, DepOutcome::Refused,
       "data execution prevention could not be turned on (error 5): the system keeps it off"},
      {"state unknown", true, std::nullopt, DepOutcome::Refused,
       "data execution prevention could not be turned on (error 5): its state is unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (PlayerOrigin origin : {PlayerOrigin::InstalledControl, PlayerOrigin::LibraryFile}) {
      RecordingSwitch dep;
      dep.FSettable = c.Settable;
      dep.FError = 5;  // ERROR_ACCESS_DENIED, as when the system's policy is always on or always off
      dep.FOn = c.OnAfterRefusal;
      const DepChoice choice = ChooseDataExecutionPrevention(origin, dep);
      EXPECT_EQ(choice.Outcome, c.Outcome);
      EXPECT_EQ(choice.Note, c.Note);
      EXPECT_EQ(dep.FTurnOns, c.Settable ? 1 : 0);
    }
  }
  // A 64-bit process has no switch to use: its program is linked NX-compatible.
  EXPECT_EQ(ProcessDepSwitch().Settable(), sizeof(void*) == 4);
}

}  // namespace
}  // namespace gk::test
