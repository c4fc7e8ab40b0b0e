#pragma once
// What skin authors see with --trace and what the console prints: every request with its reply,
// every callback into a movie, every error the host swallowed, each with its duration, and notes
// on what keeps a movie waiting.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace gk {

struct TraceEvent {
  enum class Kind { Request, Callback, Error, Note };  // Note: what the host did meanwhile, not a fault
  Kind kind;
  std::string text;                   // the request or callback text, or the error message
  std::optional<std::string> answer;  // the reply to a request, the response of a callback
  std::chrono::nanoseconds took{0};
  const void* player = nullptr;  // the player control concerned
};

// Where the events of a host go (the host is given one when it is built).
using TraceSink = std::function<void(const TraceEvent&)>;

// The running host's trace: nothing is traced while no host runs or its sink is empty.
class Trace {
 public:
  static bool On();
  static void Emit(const TraceEvent& event);
};

}  // namespace gk
