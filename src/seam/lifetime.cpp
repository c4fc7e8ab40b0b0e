#include "seam/lifetime.h"

#include <utility>

#include "seam/gui_loop.h"

namespace gk {

struct LifetimeState {
  int calls = 0;
  // The end asked for while a call was running; queued again when the outermost call returns.
  std::function<void()> pending;
};

namespace {

void Schedule(std::weak_ptr<LifetimeState> weak, std::function<void()> end) {
  GuiLoop::Post([weak = std::move(weak), end = std::move(end)]() mutable {
    std::shared_ptr<LifetimeState> state = weak.lock();
    if (!state) return;
    if (state->calls > 0) {
      state->pending = std::move(end);
      return;
    }
    end();
  });
}

}  // namespace

Lifetime::Lifetime() : FState(std::make_shared<LifetimeState>()) {}

Lifetime::~Lifetime() = default;

void Lifetime::End() { FState.reset(); }

Lifetime::Call::Call(Lifetime& lifetime) : FState(lifetime.FState) {
  if (auto state = FState.lock()) ++state->calls;
}

Lifetime::Call::~Call() {
  std::shared_ptr<LifetimeState> state = FState.lock();
  if (!state || --state->calls > 0 || !state->pending) return;
  Schedule(FState, std::exchange(state->pending, nullptr));
}

bool Lifetime::InCall() const { return FState && FState->calls > 0; }

void Lifetime::EndLater(std::function<void()> end) {
  if (FState) Schedule(FState, std::move(end));
}

}  // namespace gk
