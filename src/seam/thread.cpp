#include "seam/thread.h"

#include <exception>
#include <string>

#include "seam/gui_loop.h"
#include "util/trace.h"

namespace gk {
namespace {

std::atomic<int> gRunning{0};

// The trace's sink belongs to the GUI thread, so the error travels there.
void TraceError(std::string text) {
  GuiLoop::Post([text = std::move(text)] { Trace::Emit({TraceEvent::Kind::Error, text, std::nullopt, {}, nullptr}); });
}

}  // namespace

TThread::TThread() = default;

int TThread::Running() { return gRunning.load(); }

TThread::~TThread() { StopAndWait(); }

void TThread::Start(std::function<void()> onEnded) {
  ++gRunning;
  // The body may look at FThread only after this assignment: it does not.
  FThread = std::thread([this, onEnded = std::move(onEnded)]() mutable { Run(std::move(onEnded)); });
}

void TThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

bool TThread::PauseUnlessStopped(std::chrono::milliseconds pause) {
  std::unique_lock lock(FPauseMutex);
  FStop.WaitFor(lock, FPause, pause, [] { return false; });
  return Terminated();
}

void TThread::Synchronize(const std::function<void()>& fn) { GuiLoop::Synchronize(fn); }

void TThread::Run(std::function<void()> onEnded) {
  if (!Terminated()) {
    try {
      Execute();
    } catch (const std::exception& e) {
      // A background thread must not take the process down; its failure is told, not swallowed.
      TraceError(std::string("thread: ") + e.what());
    } catch (...) {
      TraceError("thread: unknown error");
    }
  }
  FEnded = true;
  // From here on the owner may be joining this thread: nothing of the object is touched.
  if (onEnded) onEnded();
  --gRunning;
}

}  // namespace gk
