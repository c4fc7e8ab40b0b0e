/*
 * Hands closures from any thread to one GUI thread through a single queue guarded by a mutex. Post
 * appends and wakes; ProcessMessages takes the work off in the order it came and runs it with the
 * mutex released, so a closure may itself post or run the queue. Synchronize waits for a closure
 * it has posted, so from another thread it needs the GUI thread to be running the queue.
 */
#include "seam/gui_loop.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace gk {
namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> items;
  std::condition_variable queued;  // for RunUntil, which sleeps on the empty queue
  std::function<void()> waker;
  std::thread::id guiThread = std::this_thread::get_id();
};

Queue& TheQueue() {
  static Queue q;
  return q;
}

}  // namespace

void GuiLoop::BindToCurrentThread() {
  std::lock_guard lock(TheQueue().mutex);
  TheQueue().guiThread = std::this_thread::get_id();
}

bool GuiLoop::IsGuiThread() {
  std::lock_guard lock(TheQueue().mutex);
  return TheQueue().guiThread == std::this_thread::get_id();
}

void GuiLoop::Post(std::function<void()> fn) {
  std::function<void()> waker;
  {
    std::lock_guard lock(TheQueue().mutex);
    TheQueue().items.push_back(std::move(fn));
    // Copied under the lock but called after it, so a waker that calls back into GuiLoop does not
    // block on the mutex its own thread holds.
    waker = TheQueue().waker;
  }
  TheQueue().queued.notify_all();
  if (waker) waker();
}

void GuiLoop::Synchronize(const std::function<void()>& fn) {
  if (IsGuiThread()) {
    fn();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::exception_ptr error;
  Post([&] {
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
    // Notifying with m held keeps the waiter from returning, and so from destroying cv, before
    // notify_one is done.
    std::lock_guard lock(m);
    done = true;
    cv.notify_one();
  });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return done; });
  if (error) std::rethrow_exception(error);
}

int GuiLoop::ProcessMessages() {
  int ran = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(TheQueue().mutex);
      if (TheQueue().items.empty()) return ran;
      fn = std::move(TheQueue().items.front());
      TheQueue().items.pop_front();
    }
    fn();
    ++ran;
  }
}

void GuiLoop::RunUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (ProcessMessages() > 0) continue;
    std::unique_lock lock(TheQueue().mutex);
    // The condition is tested under the lock, so work posted since ProcessMessages returned is
    // seen and not slept through.
    TheQueue().queued.wait(lock, [] { return !TheQueue().items.empty(); });
  }
}

void GuiLoop::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(TheQueue().mutex);
  TheQueue().waker = std::move(waker);
}

void GuiLoop::Clear() {
  // Declared before the lock, so the closures are destroyed after it is released and their
  // destructors may use GuiLoop.
  std::deque<std::function<void()>> dropped;
  std::lock_guard lock(TheQueue().mutex);
  dropped.swap(TheQueue().items);
}

}  // namespace gk
