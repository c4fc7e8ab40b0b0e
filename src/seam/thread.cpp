#include "seam/thread.h"

#include "seam/gui_loop.h"

namespace gk {
namespace {

std::atomic<int> gRunning{0};

}  // namespace

TThread::TThread() = default;

int TThread::Running() { return gRunning.load(); }

TThread::~TThread() {
  // A self-destroying thread detaches itself here, unless it was handed to an owner that joins
  // it (ReleaseThread); any other thread is waited for.
  if (FThread.joinable()) {
    if (FThread.get_id() == std::this_thread::get_id()) {
      FThread.detach();
    } else {
      FThread.join();
    }
  }
}

void TThread::Start() {
  FThread = std::thread([this] { Run(); });
  ++gRunning;
  FStarted.release();  // the body may look at FThread only once it is assigned
}

void TThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

void TThread::Synchronize(const std::function<void()>& fn) { GuiLoop::Synchronize(fn); }

void TThread::Run() {
  FStarted.acquire();
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      // A body that fails simply ends, as a background thread must not take the process down.
    }
  }
  if (FreeOnTerminate) delete this;  // the destructor detaches the thread or has handed it over
  --gRunning;
}

}  // namespace gk
