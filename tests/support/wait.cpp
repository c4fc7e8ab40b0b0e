/*
 * Polls a condition against a steady-clock deadline, testing the condition before the clock, so
 * one that already holds succeeds even with a zero timeout.
 */
#include "support/wait.h"

#include <thread>

namespace gk::test {

WaitStep Pause(std::chrono::milliseconds pause) {
  return [pause] { std::this_thread::sleep_for(pause); };
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs, const WaitStep& step) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    step();
  }
  return true;
}

}  // namespace gk::test
