#include "util/trace.h"

#include "util/host_context.h"

namespace gk {

bool Trace::On() {
  const HostContext* host = HostContext::CurrentOrNull();
  return host && host->Sink();
}

void Trace::Emit(const TraceEvent& event) {
  if (const HostContext* host = HostContext::CurrentOrNull(); host && host->Sink()) host->Sink()(event);
}

}  // namespace gk
