#include "seam/stop_signal.h"

namespace gk {

void StopSignal::Request() {
  std::unique_lock lock(FMutex);
  if (FRequested.exchange(true)) return;
  FRequester = std::this_thread::get_id();
  while (!FCallbacks.empty()) {
    Callback* callback = FCallbacks.front();
    FCallbacks.pop_front();
    callback->FListed = false;
    FRunning = callback;
    lock.unlock();
    callback->FFn();
    lock.lock();
    FRunning = nullptr;
    FRan.notify_all();
  }
}

StopSignal::Callback::Callback(StopSignal& signal, std::function<void()> fn, bool runNow)
    : FSignal(signal), FFn(std::move(fn)) {
  std::unique_lock lock(FSignal.FMutex);
  if (FSignal.FRequested) {
    lock.unlock();
    if (runNow) FFn();
    return;
  }
  FEntry = FSignal.FCallbacks.insert(FSignal.FCallbacks.end(), this);
  FListed = true;
}

StopSignal::Callback::~Callback() {
  std::unique_lock lock(FSignal.FMutex);
  if (FListed) {
    FSignal.FCallbacks.erase(FEntry);
    return;
  }
  // Taken by a stop: wait until it has run, unless this is that stop's own thread (the callback
  // going from inside itself).
  if (FSignal.FRequester != std::this_thread::get_id()) {
    FSignal.FRan.wait(lock, [this] { return FSignal.FRunning != this; });
  }
}

}  // namespace gk
