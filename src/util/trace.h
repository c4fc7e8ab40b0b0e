#pragma once
// What skin authors see with --trace and what the console prints: every request with its reply,
// every callback into a movie, and every error the host swallowed, each with its duration.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace gk {

struct TraceEvent {
  enum class Kind { Request, Callback, Error };
  Kind kind;
  std::string text;                   // the request or callback text, or the error message
  std::optional<std::string> answer;  // the reply to a request, the response of a callback
  std::chrono::nanoseconds took{0};
  const void* player = nullptr;       // the player control concerned
};

class Trace {
 public:
  static void SetSink(std::function<void(const TraceEvent&)> sink);
  static bool On();
  static void Emit(const TraceEvent& event);
};

}  // namespace gk
