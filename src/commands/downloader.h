#pragma once
// One block of a download: a worker thread that fetches its byte range and has its manager
// write each piece at its place in the file as it arrives, trying again after each failure
// until the block is complete or its manager stops it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "commands/block_plan.h"
#include "net/http_client.h"
#include "seam/thread.h"

namespace gk {

class BlockReceiver;
class TDownManager;

class TDownloader : public TThread {
 public:
  // Made suspended on the manager's thread; the manager releases it.
  explicit TDownloader(TDownManager& manager);
  // Stops the worker, closing its client so a request in progress fails at once, and waits.
  ~TDownloader() override;

  // Sets the block (on the manager's thread, before Start).
  void SetRange(ByteRange range);
  ByteRange Range() const { return {FRangeStart, FRangeEnd}; }

  // Bytes of the block received in the current attempt; read by the manager while it polls.
  std::int64_t Received() const { return FReceived.load(std::memory_order_relaxed); }

 protected:
  void Execute() override;

 private:
  bool Attempt();
  // Hands one piece of the answer to the receiver; a piece that cannot be written fails the download.
  BodyFlow Take(BlockReceiver& receiver, std::string_view piece);

  TDownManager& FManager;
  std::int64_t FRangeStart = 0;
  std::atomic<std::int64_t> FReceived{0};
  std::int64_t FRangeEnd = 0;
  std::unique_ptr<HttpClient> FClient;
};

}  // namespace gk
