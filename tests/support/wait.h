#pragma once
// Waiting for what another thread, process or event loop does: the one loop every test's wait
// runs, with what it does between two looks given by the caller.
#include <chrono>
#include <functional>

namespace gk::test {

// What a wait does between two looks at its condition: a turn of an event loop, or a pause.
using WaitStep = std::function<void()>;

// A step that only sleeps, leaving the cores to what is waited for.
WaitStep Pause(std::chrono::milliseconds pause);

// Looks at done() until it holds or timeoutMs has passed, doing step between two looks; gives
// back done(). By default it polls every 50 ms, as the tests that watch another process do.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000,
               const WaitStep& step = Pause(std::chrono::milliseconds(50)));

}  // namespace gk::test
