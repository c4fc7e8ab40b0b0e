// The stop signal the worker threads wait on: callbacks run once, waits end at once, and a stop
// that races a wait or a callback's end never leaves a thread waiting.
#include "seam/stop_signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace gk {
namespace {

using namespace std::chrono_literals;

TEST(StopSignal, ACallbackRunsOnceOnTheStopAndNotAfterItHasGone) {
  StopSignal signal;
  int ran = 0, gone = 0;
  StopSignal::Callback callback(signal, [&] { ++ran; });
  {
    StopSignal::Callback dropped(signal, [&] { ++gone; });
  }
  signal.Request();
  signal.Request();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(gone, 0);
  // Made after the stop: runs at once, unless asked not to.
  StopSignal::Callback late(signal, [&] { ++ran; });
  StopSignal::Callback quiet(
      signal, [&] { ++ran; }, /*runNow=*/false);
  EXPECT_EQ(ran, 2);
}

TEST(StopSignal, AWaitEndsWithItsConditionItsTimeOrAStop) {
  std::mutex mutex;
  std::condition_variable cv;
  StopSignal signal;
  std::unique_lock lock(mutex);
  EXPECT_TRUE(signal.WaitFor(lock, cv, 1h, [] { return true; }));
  EXPECT_FALSE(signal.WaitFor(lock, cv, 1ms, [] { return false; }));
  EXPECT_TRUE(lock.owns_lock());
  signal.Request();
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(signal.WaitFor(lock, cv, 1h, [] { return false; }));
  EXPECT_LT(std::chrono::steady_clock::now() - began, 1s);
}

TEST(StopSignal, StopsThatRaceWaitsAndCallbacksNeverLeaveAThreadWaiting) {
  // Each round a thread waits for an hour while another stops it; the callback of the thread's
  // own goes as the stop runs it. A lost wake-up would hang the test.
  for (int round = 0; round < 2000; ++round) {
    StopSignal signal;
    std::atomic<int> heard{0};
    std::thread waiter([&] {
      std::mutex mutex;
      std::condition_variable cv;
      StopSignal::Callback hear(signal, [&] { ++heard; });
      std::unique_lock lock(mutex);
      signal.WaitFor(lock, cv, 1h, [] { return false; });
    });
    signal.Request();
    waiter.join();
    ASSERT_EQ(heard, 1) << "round " << round;
  }
}

}  // namespace
}  // namespace gk
