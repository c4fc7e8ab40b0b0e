#pragma once
// A worker thread in the shape the downloads need: created suspended, started once, stopped
// through a stop signal that its body looks at or waits on, and held by an owner that joins it
// (see seam/lifetime.h): a thread never destroys itself. What its body throws ends the body
// and reaches the trace as an error, on the GUI thread like every trace event.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "seam/stop_signal.h"

namespace gk {

class TThread {
 public:
  TThread();
  // Stops the body and waits for it. A class whose body uses its own members calls
  // StopAndWait() first in its destructor, before those members go.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Lets the thread run. A thread asked to stop before it ever ran skips its body. onEnded runs
  // on the thread as its last step, once Ended() holds: the owner's cue to let go of it (through
  // a call it queues on the GUI loop, which also wakes GuiLoop::RunUntil; never by destroying
  // the thread there). It must not touch the thread object, which may be going already.
  void Start(std::function<void()> onEnded = {});
  // Asks the body to end: waits on the stop signal end at once, the body decides when it looks.
  void Terminate() { FStop.Request(); }
  bool Terminated() const { return FStop.Requested(); }
  // Waits until the body has ended (no-op when it never started, or on the thread itself).
  void WaitFor();
  void StopAndWait() {
    Terminate();
    WaitFor();
  }
  // The body is over; the thread only has its onEnded left (a join waits at most for that).
  bool Ended() const { return FEnded.load(); }

  // How many threads started here have not yet ended: for checks that no thread outlives its owner.
  static int Running();

 protected:
  virtual void Execute() = 0;
  StopSignal& Stop() { return FStop; }
  // Sleeps for the pause, or less when the thread is stopped meanwhile; true when stopped.
  bool PauseUnlessStopped(std::chrono::milliseconds pause);
  // Runs fn on the GUI thread and waits for it; its exception is re-thrown here.
  static void Synchronize(const std::function<void()>& fn);

 private:
  void Run(std::function<void()> onEnded);

  StopSignal FStop;
  std::mutex FPauseMutex;
  std::condition_variable FPause;  // never notified: only a stop ends a pause early
  std::atomic<bool> FEnded{false};
  std::thread FThread;
};

}  // namespace gk
