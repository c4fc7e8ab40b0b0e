#pragma once
// The GUI thread's queue of work handed over from elsewhere. Everything that touches windows,
// bridges or movies runs on the GUI thread; download threads hand their calls over here.
// Backends run the queue from their real event loop (the waker tells them there is work); the
// simulated desktop runs it only when a test calls ProcessMessages(), so tests stay deterministic.
#include <functional>

namespace gk {

class GuiLoop {
 public:
  // The calling thread becomes the GUI thread (done once at start-up, and by each test).
  static void BindToCurrentThread();
  static bool IsGuiThread();

  // Queues fn to run later on the GUI thread. Any thread.
  static void Post(std::function<void()> fn);

  // Runs fn on the GUI thread and waits until it has run; an exception thrown there is
  // re-thrown here. On the GUI thread itself fn runs at once.
  static void Synchronize(const std::function<void()>& fn);

  // Runs everything queued so far (and what that queues in turn); returns how many ran.
  static int ProcessMessages();

  // Runs queued work until done() holds (nothing when it holds already), sleeping while the
  // queue is empty. What makes done() true must queue something (a thread's last step does),
  // which wakes the wait.
  static void RunUntil(const std::function<bool()>& done);

  // Called after something was queued, from the queuing thread: a backend wakes its loop.
  static void SetWaker(std::function<void()> waker);

  // Drops queued work without running it (process end, and between tests).
  static void Clear();
};

}  // namespace gk
