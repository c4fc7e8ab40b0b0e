/*
 * Counts an object's running calls in a shared state and holds back its end until none is left.
 * Schedule posts the end to the GUI queue; if its turn comes during a call, it is parked in
 * pending, and the Leave that brings the count to zero posts it again. Queued ends and Call guards
 * hold the state weakly, so they do nothing once it has gone.
 */
#include "seam/lifetime.h"

#include <utility>
#include <vector>

#include "seam/gui_loop.h"

namespace gk {

struct LifetimeState {
  int calls = 0;
  // Ends asked for while a call was running, in order; queued again when the last call returns.
  std::vector<std::function<void()>> pending;
  std::weak_ptr<LifetimeState> parent;
};

namespace {

void Schedule(std::weak_ptr<LifetimeState> weak, std::function<void()> end) {
  GuiLoop::Post([weak = std::move(weak), end = std::move(end)]() mutable {
    std::shared_ptr<LifetimeState> state = weak.lock();
    if (!state) return;
    if (state->calls > 0) {
      state->pending.push_back(std::move(end));
      return;
    }
    end();
  });
}

}  // namespace

Lifetime::Lifetime() : FState(std::make_shared<LifetimeState>()) {}

Lifetime::~Lifetime() = default;

void Lifetime::End() { FState.reset(); }

void Lifetime::SetParent(Lifetime* parent) {
  if (FState) FState->parent = parent ? parent->FState : nullptr;
}

namespace {

std::weak_ptr<LifetimeState> Enter(const std::shared_ptr<LifetimeState>& state) {
  if (state) ++state->calls;
  return state;
}

void Leave(const std::weak_ptr<LifetimeState>& weak) {
  std::shared_ptr<LifetimeState> state = weak.lock();
  // With two nested calls the inner Leave takes the count from 2 to 1 and stops here.
  if (!state || --state->calls > 0) return;
  // Posted again, not run here, as the object's code may still be on the stack below this
  // destructor.
  for (auto& end : std::exchange(state->pending, {})) Schedule(weak, std::move(end));
}

}  // namespace

Lifetime::Call::Call(Lifetime& lifetime)
    : FState(Enter(lifetime.FState)), FParent(Enter(lifetime.FState ? lifetime.FState->parent.lock() : nullptr)) {}

Lifetime::Call::~Call() {
  Leave(FState);
  Leave(FParent);
}

bool Lifetime::InCall() const { return FState && FState->calls > 0; }

void Lifetime::EndLater(std::function<void()> end) {
  if (FState) Schedule(FState, std::move(end));
}

}  // namespace gk
