#pragma once
// A worker thread in the shape the download manager needs: created suspended, started once,
// asked to stop through a flag its body polls, and optionally destroying itself when its body
// ends (its destructor then runs on its own thread).
#include <atomic>
#include <functional>
#include <semaphore>
#include <thread>

namespace gk {

class TThread {
 public:
  TThread();
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Lets the thread run. A thread asked to stop before it ever ran skips its body.
  void Start();
  // Asks the body to end; the body decides when it looks.
  void Terminate() { FTerminated.store(true, std::memory_order_relaxed); }
  bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }
  // Waits until the body has ended. Not for self-destroying threads.
  void WaitFor();
  // Hands the running thread over to an owner that joins it: the object then neither joins
  // nor detaches it. A self-destroying thread does this during its own destruction, so that
  // the joiner knows when the destruction, and the thread, are over.
  std::thread ReleaseThread() { return std::move(FThread); }

  // How many threads started here have not yet finished (their body and, for self-destroying
  // ones, their destruction): for checks that no thread outlives its owner.
  static int Running();

  // When set before Start, the object deletes itself on its own thread once its body ends.
  bool FreeOnTerminate = false;

 protected:
  virtual void Execute() = 0;
  // Runs fn on the GUI thread and waits for it; its exception is re-thrown here.
  static void Synchronize(const std::function<void()>& fn);

 private:
  void Run();

  std::atomic<bool> FTerminated{false};
  std::binary_semaphore FStarted{0};
  std::thread FThread;
};

}  // namespace gk
