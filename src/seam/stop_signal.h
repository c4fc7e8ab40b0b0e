#pragma once
// A request to stop that worker threads look at, wait on, or hear of through callbacks: what
// std::stop_source, std::stop_token and std::stop_callback do, in the shape the threads need.
// The standard ones cannot be used: with the Windows compiler's library (libstdc++ 12, which
// has no futex there) a callback that goes while a stop on another thread is running it waits
// for it with an atomic wait that can miss its wake-up, and then waits for ever. This one
// waits with a mutex and a condition variable.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace gk {

class StopSignal {
 public:
  // The first call marks the signal, then runs every callback, one at a time, on this thread.
  void Request();
  bool Requested() const { return FRequested.load(); }

  // Runs fn once when a stop is requested: at once (when runNow) if it already is. fn runs on
  // the requesting thread, without the signal's lock. Going waits for fn when a stop on another
  // thread is running it.
  class Callback {
   public:
    Callback(StopSignal& signal, std::function<void()> fn, bool runNow = true);
    ~Callback();
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

   private:
    friend class StopSignal;
    StopSignal& FSignal;
    std::function<void()> FFn;
    std::list<Callback*>::iterator FEntry;
    bool FListed = false;
  };

  // Waits on cv, with lock held on its mutex, until done() holds, a stop is requested or the
  // time passes; returns done(). A stop wakes the wait under the lock's mutex, so a stop that
  // comes just as the wait begins is not missed.
  template <typename Done>
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::chrono::milliseconds time,
               Done done) {
    {
      // Made and dropped without the lock: the stop that runs it takes the lock.
      lock.unlock();
      Callback wake(
          *this,
          [&] {
            std::lock_guard hold(*lock.mutex());
            cv.notify_all();
          },
          /*runNow=*/false);
      lock.lock();
      cv.wait_for(lock, time, [&] { return done() || Requested(); });
      lock.unlock();
    }
    lock.lock();
    return done();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FRan;  // a callback has run
  std::list<Callback*> FCallbacks;
  Callback* FRunning = nullptr;
  std::thread::id FRequester;
  std::atomic<bool> FRequested{false};
};

}  // namespace gk
