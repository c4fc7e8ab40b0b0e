#pragma once
// Errors must not unwind through the system's code that called a window procedure or a hook
// (it was not built for C++ exceptions): what our handlers throw ends here, in the trace.
#include <exception>

#include "util/trace.h"

namespace gk::win32 {

inline void TraceError(const char* what) {
  TraceEvent event{};
  event.kind = TraceEvent::Kind::Error;
  event.text = what;
  Trace::Emit(event);
}

template <class Fn>
void Shielded(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    TraceError(e.what());
  } catch (...) {
    TraceError("unknown error in a window message");
  }
}

}  // namespace gk::win32
