#include "util/trace.h"

namespace gk {
namespace {
std::function<void(const TraceEvent&)>& Sink() {
  static std::function<void(const TraceEvent&)> sink;
  return sink;
}
}  // namespace

void Trace::SetSink(std::function<void(const TraceEvent&)> sink) { Sink() = std::move(sink); }
bool Trace::On() { return static_cast<bool>(Sink()); }
void Trace::Emit(const TraceEvent& event) {
  if (Sink()) Sink()(event);
}

}  // namespace gk
