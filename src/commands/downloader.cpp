#include "commands/downloader.h"

#include <algorithm>

#include "commands/block_receiver.h"
#include "commands/download_manager.h"
#include "commands/write_buffer.h"
#include "util/replace_file.h"

namespace gk {
namespace {

// The most of a block held in memory before it is written. On a fast link 64 KiB to 512 KiB
// cost the same time, and 128 KiB keeps sixteen blocks within 2 MiB.
constexpr std::size_t kWriteBufferBytes = 128 * 1024;

}  // namespace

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
  WriteBuffer pending(kWriteBufferBytes,
                      [this](std::int64_t offset, std::string_view bytes) { FManager.WriteAt(offset, bytes); });
  BlockReceiver receiver(Range(), FManager.TotalSize(),
                         [&pending](std::int64_t offset, std::string_view bytes) { pending.Write(offset, bytes); });
  try {
    FClient->Get(
        FManager.URL(), std::make_pair(FRangeStart, FRangeEnd),
        [&receiver](const HttpResponseHead& head) { return receiver.Accept(head); },
        [this, &receiver](std::string_view piece) {
          BodyFlow flow = Take(receiver, piece);
          FReceived.store(receiver.Stored(), std::memory_order_relaxed);
          return flow;
        });
    // A body that ended early leaves the block incomplete: it is fetched again.
    if (!receiver.Complete()) return false;
    pending.Flush();
    return true;
  } catch (const HttpError&) {
    return false;
  } catch (const FileWriteError&) {
    FManager.WriteFailed();  // fetching the block again would not help: the download fails
    return false;
  }
}

BodyFlow TDownloader::Take(BlockReceiver& receiver, std::string_view piece) {
  // Nothing may be thrown through the HTTP library's callback.
  try {
    return receiver.Take(piece);
  } catch (const FileWriteError&) {
    FManager.WriteFailed();
    return BodyFlow::Reject;
  }
}

}  // namespace gk
