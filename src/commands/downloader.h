#pragma once
// One block of a download: a worker thread that fetches its byte range into memory, trying
// again after each failure until the block is complete or its manager stops it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "commands/block_plan.h"
#include "net/http_client.h"
#include "seam/thread.h"

namespace gk {

class TDownManager;

class TDownloader : public TThread {
 public:
  // Made suspended on the manager's thread; the manager releases it.
  explicit TDownloader(TDownManager& manager);
  // Stops the worker, closing its client so a request in progress fails at once, and waits.
  ~TDownloader() override;

  // Sets the block and makes room for it (on the manager's thread, before Start).
  void SetRange(ByteRange range);
  ByteRange Range() const { return {FRangeStart, FRangeEnd}; }

  // Bytes of the block received in the current attempt; read by the manager while it polls.
  std::int64_t Received() const { return FReceived.load(std::memory_order_relaxed); }
  // The block's bytes; read only after the worker has finished with a complete block and its
  // thread has ended (WaitFor).
  std::span<const char> Block() const;

 protected:
  void Execute() override;

 private:
  bool Attempt();

  TDownManager& FManager;
  std::int64_t FRangeStart = 0;
  std::atomic<std::int64_t> FReceived{0};
  std::int64_t FRangeEnd = 0;
  std::unique_ptr<HttpClient> FClient;
  std::unique_ptr<char[]> FBuffer;
};

}  // namespace gk
