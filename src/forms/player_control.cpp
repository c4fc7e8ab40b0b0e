/*
 * Puts a movie player behind one control: playback requests go straight to the backend, while the
 * play and transparency states are also remembered here. Calls cross in both directions.
 * CallFunction carries a request into the movie and returns its response; DeliverFlashCall brings
 * a request from the movie to OnFlashCall and sends the answer back through SetReturnValue. Both
 * report to the trace with the time they took when tracing is on.
 */
#include "forms/player_control.h"

#include <chrono>
#include <exception>

#include "util/host_context.h"
#include "util/trace.h"

namespace gk {
namespace {
using Clock = std::chrono::steady_clock;
}

TTransparentFlashPlayerControl::TTransparentFlashPlayerControl(std::unique_ptr<PlayerBackend> backend)
    : FBackend(std::move(backend)) {
  FBackend->Attach(*this);
}

TTransparentFlashPlayerControl::~TTransparentFlashPlayerControl() {
  // A control that goes away leaves its form first, so the form never points at it.
  if (FParent) SetParent(nullptr);
}

void TTransparentFlashPlayerControl::SetMovie(const std::string& path) {
  FMovie = path;
  // The program may make the movie itself (from its source); the control still plays that path.
  if (HostContext* host = HostContext::CurrentOrNull(); host && host->MovieSource() && !path.empty()) {
    // Only an absent result falls through to the path; an engaged one counts as the movie even
    // when it holds no bytes.
    if (std::optional<std::vector<std::uint8_t>> movie = host->MovieSource()(path)) {
      FBackend->LoadMovieBytes(*movie);
      return;
    }
  }
  FBackend->LoadMoviePath(path);
}

void TTransparentFlashPlayerControl::LoadMovieFromStream(std::span<const std::uint8_t> swf) {
  FBackend->LoadMovieBytes(swf);
}

void TTransparentFlashPlayerControl::Play() {
  FPlaying = true;
  FBackend->Play();
}

void TTransparentFlashPlayerControl::Stop() {
  FPlaying = false;
  FBackend->Stop();
}

void TTransparentFlashPlayerControl::StopPlay() { Stop(); }

void TTransparentFlashPlayerControl::Rewind() { FBackend->Rewind(); }

void TTransparentFlashPlayerControl::GotoFrame(int frame) { FBackend->GotoFrame(frame); }

void TTransparentFlashPlayerControl::Refresh() { FBackend->Refresh(); }

void TTransparentFlashPlayerControl::SetMakeParentTransparent(bool transparent) {
  if (transparent == FMakeParentTransparent) return;
  FMakeParentTransparent = transparent;
  FBackend->SetTransparent(transparent);
}

std::string TTransparentFlashPlayerControl::CallFunction(const std::string& request) {
  // With tracing off the clock is never read and errors pass through untouched.
  if (!Trace::On()) return FBackend->CallFunction(request);
  auto start = Clock::now();
  try {
    std::string response = FBackend->CallFunction(request);
    Trace::Emit({TraceEvent::Kind::Callback, request, response, Clock::now() - start, this});
    return response;
  } catch (...) {
    // A failed call is traced with no response, then rethrown, so the caller sees the same error
    // with or without tracing.
    Trace::Emit({TraceEvent::Kind::Callback, request, std::nullopt, Clock::now() - start, this});
    throw;
  }
}

void TTransparentFlashPlayerControl::SetReturnValue(const std::string& reply) { FBackend->SetReturnValue(reply); }

std::optional<std::string> TTransparentFlashPlayerControl::DeliverFlashCall(const std::string& request) {
  // Lives until the return, so the handler and the reply both run as a call of this control's
  // lifetime.
  Lifetime::Call call(FLifetime);
  std::optional<std::string> reply;
  auto start = Trace::On() ? Clock::now() : Clock::time_point{};
  try {
    if (OnFlashCall) reply = OnFlashCall(request);
    if (reply) SetReturnValue(*reply);
  } catch (const std::exception& e) {
    // No exception gets past this method. A reply already set when SetReturnValue throws is
    // dropped too, so the result is the same as when no handler is attached.
    reply.reset();
    Trace::Emit({TraceEvent::Kind::Error, e.what(), std::nullopt, {}, this});
  } catch (...) {
    reply.reset();
    Trace::Emit({TraceEvent::Kind::Error, "unknown error", std::nullopt, {}, this});
  }
  if (Trace::On()) Trace::Emit({TraceEvent::Kind::Request, request, reply, Clock::now() - start, this});
  return reply;
}

}  // namespace gk
