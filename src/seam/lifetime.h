#pragma once
// How objects end here, above all an object that may be told to go while one of its own calls is
// running: a window closed by a request of its own movie, a player control replaced during its
// movie's call, a bridge freed while its downloads still report, a menu that goes while open.
// One rule, for all of them:
//
//  - Owners hold their objects in unique_ptrs; no object deletes itself.
//  - Nothing is destroyed inside its own call. An object that can be ended from inside its
//    calls keeps a Lifetime and runs each call inside a Lifetime::Call; whoever wants it gone
//    asks with EndLater, which runs the end from the GUI loop after the asking call has
//    returned, and only once no call of the object is running (a nested loop inside a call,
//    such as a modal box, runs the queue early: the end then waits for the outermost call).
//  - Work queued for later that names an object carries the object's LifeToken and does
//    nothing once the object has gone.
//  - A thread is stopped through its stop signal and joined by its owner (seam/thread.h); its
//    owner learns that it has ended through a call queued on the GUI loop, never by polling.
#include <functional>
#include <memory>

namespace gk {

struct LifetimeState;

// Tells work queued for later whether the object it names still exists.
class LifeToken {
 public:
  LifeToken() = default;
  bool Alive() const { return !FState.expired(); }

 private:
  friend class Lifetime;
  explicit LifeToken(std::weak_ptr<const void> state) : FState(std::move(state)) {}
  std::weak_ptr<const void> FState;
};

class Lifetime {
 public:
  Lifetime();
  // Ends the object's tokens; an end asked for and not yet run is dropped.
  ~Lifetime();
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  LifeToken Token() const { return LifeToken(std::static_pointer_cast<const void>(FState)); }

  // The object is going now: its tokens expire at once, so that work the GUI loop runs during
  // the rest of its destruction no longer reaches it. Later calls of this Lifetime do nothing.
  void End();

  // A part's calls are also calls of the whole it sits in (a player control's movie calls are
  // calls of its window); a call keeps counting for the whole it began in if the part moves.
  void SetParent(Lifetime* parent);

  // One call of the object (and of its whole) in progress, for as long as it lives.
  class Call {
   public:
    explicit Call(Lifetime& lifetime);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    std::weak_ptr<LifetimeState> FState;
    std::weak_ptr<LifetimeState> FParent;
  };
  bool InCall() const;

  // Runs end on the GUI thread later, once the current call has returned and no call of the
  // object is running; never once the object has gone. The end is what frees the object (its
  // owner letting go of it) or what may only happen outside its calls.
  void EndLater(std::function<void()> end);

 private:
  std::shared_ptr<LifetimeState> FState;
};

}  // namespace gk
