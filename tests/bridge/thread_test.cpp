// Worker threads and the bridge's downloads: stopped through their stop signal, held and joined
// by their owner, and what they throw told to the trace.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "bridge_fixture.h"
#include "seam/thread.h"

namespace gk::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Counts threads in, like std::latch. The Windows compiler's library waits for a latch without a
// futex, and a count_down that comes between its check and its sleep is lost: the wait never ends.
class Countdown {
 public:
  explicit Countdown(int count) : FCount(count) {}
  void CountDown() {
    std::lock_guard lock(FMutex);
    if (--FCount == 0) FZero.notify_all();
  }
  void Wait() {
    std::unique_lock lock(FMutex);
    FZero.wait(lock, [this] { return FCount == 0; });
  }

 private:
  std::mutex FMutex;
  std::condition_variable FZero;
  int FCount;
};

// Stands in for a download manager: pauses until it is stopped (or, with no pause, ends at once),
// then hands a last report to the GUI thread and waits for it, as a real one does.
class FakeDownload : public TThread {
 public:
  FakeDownload(std::chrono::milliseconds pause, std::atomic<int>& reported, int& freed, Countdown* running = nullptr)
      : FPause(pause), FReported(reported), FFreed(freed), FRunning(running) {}
  ~FakeDownload() override {
    StopAndWait();
    ++FFreed;
  }

 protected:
  void Execute() override {
    if (FRunning) FRunning->CountDown();
    PauseUnlessStopped(FPause);
    Synchronize([this] { ++FReported; });
  }

 private:
  std::chrono::milliseconds FPause;
  std::atomic<int>& FReported;
  int& FFreed;
  Countdown* FRunning;
};

TEST_F(BridgeTest, FreeingABridgeStopsItsDownloadsAtOnceAndStillRunsTheirLastReports) {
  std::atomic<int> reported{0};
  int freed = 0;
  Countdown running(2);
  bridge->StartDownload(std::make_unique<FakeDownload>(1h, reported, freed, &running));
  bridge->StartDownload(std::make_unique<FakeDownload>(1h, reported, freed, &running));
  running.Wait();
  auto began = std::chrono::steady_clock::now();
  bridge.reset();
  // The stop wakes the pauses; no timer stands between the stop and the bridge's end.
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
  EXPECT_EQ(reported, 2);
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(TThread::Running(), 0);
}

TEST_F(BridgeTest, ADownloadThatEndsLeavesItsBridgeThroughTheGuiLoop) {
  std::atomic<int> reported{0};
  int freed = 0;
  bridge->StartDownload(std::make_unique<FakeDownload>(0ms, reported, freed));
  EXPECT_EQ(bridge->FDownManagers.size(), 1u);
  // Its report and then its end each wait for the GUI thread; it is never freed on its own thread.
  GuiLoop::RunUntil([&] { return bridge->FDownManagers.empty(); });
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(TThread::Running(), 0);
}

class Throwing : public TThread {
 public:
  explicit Throwing(std::function<void()> body) : FBody(std::move(body)) {}
  ~Throwing() override { StopAndWait(); }

 protected:
  void Execute() override { FBody(); }

 private:
  std::function<void()> FBody;
};

TEST_F(BridgeTest, WhatAThreadThrowsEndsItsBodyAndReachesTheTraceAsAnError) {
  struct Case {
    std::function<void()> body;
    const char* told;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("no room left"); }, "thread: no room left"},
      {[] { throw 42; }, "thread: unknown error"},
  };
  for (const Case& c : cases) {
    errors.clear();
    Throwing thread(c.body);
    thread.Start();
    thread.WaitFor();
    EXPECT_TRUE(thread.Ended());
    GuiLoop::ProcessMessages();  // the trace hears of it on the GUI thread
    EXPECT_THAT(errors, ElementsAre(c.told));
  }
}

}  // namespace
}  // namespace gk::test
