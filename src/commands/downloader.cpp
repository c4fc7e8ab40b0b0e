#include "commands/downloader.h"

#include <algorithm>

#include "commands/block_receiver.h"
#include "commands/download_manager.h"
#include "util/replace_file.h"

namespace gk {

TDownloader::TDownloader(TDownManager& manager)
    : FManager(manager), FClient(std::make_unique<HttpClient>(manager.Settings().block)) {}

TDownloader::~TDownloader() {
  Terminate();
  FClient->Disconnect();  // a request in progress fails at once
  WaitFor();
}

void TDownloader::SetRange(ByteRange range) {
  FRangeStart = range.first;
  FRangeEnd = range.last;
}

void TDownloader::Execute() {
  std::chrono::milliseconds pause = FManager.Settings().firstRetryPause;
  while (!Terminated()) {
    if (Attempt()) {
      Terminate();  // for the manager, a worker that has stopped itself has its block
      FManager.BlockFinished();
      return;
    }
    PauseUnlessStopped(pause);
    pause = std::min(pause * 2, FManager.Settings().longestRetryPause);
  }
}

bool TDownloader::Attempt() {
  FReceived.store(0, std::memory_order_relaxed);
  BlockReceiver receiver(Range(), FManager.TotalSize(),
                         [this](std::int64_t offset, std::string_view bytes) { FManager.WriteAt(offset, bytes); });
  try {
    FClient->Get(
        FManager.URL(), std::make_pair(FRangeStart, FRangeEnd),
        [&receiver](const HttpResponseHead& head) { return receiver.Accept(head); },
        [this, &receiver](std::string_view piece) {
          BodyFlow flow = Take(receiver, piece);
          FReceived.store(receiver.Stored(), std::memory_order_relaxed);
          return flow;
        });
  } catch (const HttpError&) {
    return false;
  }
  // A body that ended early leaves the block incomplete: it is fetched again.
  return receiver.Complete();
}

BodyFlow TDownloader::Take(BlockReceiver& receiver, std::string_view piece) {
  try {
    return receiver.Take(piece);
  } catch (const FileWriteError&) {
    // Fetching the block again would not help: the whole download fails.
    FManager.WriteFailed();
    return BodyFlow::Reject;
  }
}

}  // namespace gk
