#include "util/host_context.h"

#include <stdexcept>

namespace gk {

std::atomic<HostContext*> HostContext::current{nullptr};

HostContext& HostContext::Current() {
  HostContext* host = CurrentOrNull();
  if (!host) throw std::logic_error("no host is running");
  return *host;
}

HostContext::HostContext(std::string exeFolder, TraceSink sink)
    : FExeFolder(std::move(exeFolder)), FSink(std::move(sink)) {
  if (FExeFolder.empty() || FExeFolder.back() != '/') FExeFolder += '/';
  HostContext* none = nullptr;
  if (!current.compare_exchange_strong(none, this)) throw std::logic_error("another host is running");
}

HostContext::~HostContext() { current.store(nullptr, std::memory_order_release); }

}  // namespace gk
