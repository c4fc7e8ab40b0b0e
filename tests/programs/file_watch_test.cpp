// The system's file watch with real files: it sees each way editors save, and the quiet period
// makes each save one report, after its last write.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "event_pump.h"
#include "programs/file_watch.h"
#include "seam/gui_loop.h"
#include "support/temp_folder.h"

namespace gk::program {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class FileWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiLoop::BindToCurrentThread();
    dir.Write("skin.as", "one");
    dir.Write("other.as", "other");
    watch = MakeFileWatch([this](const std::string& file) { saved.push_back(file); }, 400ms);
    watch->Add(dir / "skin.as");
    watch->Add(dir / "skin.as");   // once is enough
    watch->Add(dir / "later.as");  // not there yet
    Run(100ms);                    // the monitors settle
  }

  // Runs what the program's loop runs, for this long.
  static void Run(Clock::duration span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
      PumpEvents();
      std::this_thread::sleep_for(5ms);
    }
  }

  test::TempFolder dir;
  std::vector<std::string> saved;
  std::unique_ptr<FileWatch> watch;
};

TEST_F(FileWatchTest, ATemporaryFileRenamedOverTheWatchedOneIsOneSave) {
  dir.Write("skin.as.tmp", "two, whole");
  std::filesystem::rename(dir / "skin.as.tmp", dir / "skin.as");  // over the old file, on Windows too
  Run(1200ms);
  EXPECT_EQ(saved, std::vector<std::string>{dir / "skin.as"});
}

TEST_F(FileWatchTest, ATruncateAndSlowWritesAreOneSaveOnceTheFileIsWhole) {
  {
    std::ofstream out(dir / "skin.as", std::ios::trunc);
    Run(40ms);
    out << "two" << std::flush;
    Run(40ms);
    out << ", whole" << std::flush;
  }
  Run(100ms);
  EXPECT_TRUE(saved.empty()) << "reported before the writes were over";
  Run(1200ms);
  EXPECT_EQ(saved, std::vector<std::string>{dir / "skin.as"});
  EXPECT_EQ(dir.Read("skin.as"), "two, whole");
}

TEST_F(FileWatchTest, OnlyWatchedFilesAreReportedAndAFileMayComeLater) {
  dir.Write("other.as", "changed");
  dir.Write("later.as", "made");
  Run(1200ms);
  EXPECT_EQ(saved, std::vector<std::string>{dir / "later.as"});
}

}  // namespace
}  // namespace gk::program
