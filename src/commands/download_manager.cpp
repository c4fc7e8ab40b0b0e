#include "commands/download_manager.h"

#include <algorithm>
#include <stop_token>

#include "bridge/txml.h"
#include "commands/block_plan.h"
#include "host/host.h"
#include "protocol/external_interface.h"
#include "util/replace_file.h"
#include "util/paths.h"

namespace gk {

TDownManager::TDownManager(TXML& owner, std::string url, const std::string& saveAs, std::string callBack,
                           std::int32_t blockCount)
    : FBlockCount(blockCount),
      FOwner(owner),
      FURL(std::move(url)),
      FFileName(ResolveMoviePath(saveAs)),
      FCallBack(std::move(callBack)),
      FHeadClient(std::make_unique<HttpClient>(CurrentHost().NetSettings().head)),
      FSettings(CurrentHost().NetSettings()) {}

TDownManager::~TDownManager() { StopAndWait(); }

void TDownManager::ReportProgress() {
  if (FCallBack.empty()) return;
  FOwner.SendCallback(FCallBack, EncodeString(FURL) + EncodeNumber(FTotalSize) + EncodeNumber(FDone));
}

void TDownManager::BlockFinished() {
  std::lock_guard lock(FFinishedMutex);
  ++FFinishedBlocks;
  FFinishedSignal.notify_one();
}

void TDownManager::Execute() {
  // The workers go on this thread, before the bridge hears that the download has ended.
  struct Release {
    TDownManager& manager;
    ~Release() { manager.ReleaseWorkers(); }
  } release{*this};
  // A stop ends the HEAD request in progress at once (the blocks' requests end as they go).
  std::stop_callback closeHead(StopToken(), [this] { FHeadClient->Disconnect(); });
  Download();
}

void TDownManager::ReleaseWorkers() {
  Terminate();
  for (auto& worker : FDownloaders) worker.reset();  // each is stopped and waited for, in block order
  FDownloaders.clear();
  FHeadClient->Disconnect();
}

void TDownManager::Download() {
  FTotalSize = AskTotalSize();
  if (FTotalSize <= 0) return GiveUp();
  if (!PlanBlocks()) return;  // fewer than one block asked for: nothing to do
  StartBlocks();
  FDone = 0;
  Report();
  while (!Terminated()) {
    if (AnyRunning()) {
      PollOnce();
    } else {
      WriteFile();
      Terminate();
    }
  }
}

std::int64_t TDownManager::AskTotalSize() {
  try {
    std::int64_t length = FHeadClient->Head(FURL);
    return length > kLargestEntity ? -1 : length;
  } catch (const HttpError&) {
    return -1;
  }
}

void TDownManager::GiveUp() {
  FDone = -1;
  Report();
  Terminate();
}

bool TDownManager::PlanBlocks() {
  std::optional<BlockPlan> plan = gk::PlanBlocks(FTotalSize, FBlockCount);
  if (!plan) return false;
  FBlockCount = plan->count;
  FBlockSize = plan->blockSize;
  for (const ByteRange& range : plan->blocks) {
    FDownloaders.push_back(std::make_unique<TDownloader>(*this));
    FDownloaders.back()->SetRange(range);
  }
  return true;
}

void TDownManager::StartBlocks() {
  for (auto& worker : FDownloaders) worker->Start();
}

void TDownManager::PollOnce() {
  WaitForPoll();
  std::int64_t sum = ReceivedSum();
  if (sum > FDone) {
    FDone = sum;
    Report();
  }
}

void TDownManager::WaitForPoll() {
  std::unique_lock lock(FFinishedMutex);
  FFinishedSignal.wait_for(lock, StopToken(), FSettings.pollInterval,
                           [this] { return FFinishedBlocks >= FBlockCount; });
}

bool TDownManager::AnyRunning() const {
  return std::any_of(FDownloaders.begin(), FDownloaders.end(), [](const auto& w) { return !w->Terminated(); });
}

std::int64_t TDownManager::ReceivedSum() const {
  std::int64_t sum = 0;
  for (const auto& worker : FDownloaders) sum += worker->Received();
  return sum;
}

void TDownManager::WriteFile() {
  std::vector<std::string_view> pieces;
  for (auto& worker : FDownloaders) {
    worker->WaitFor();  // its thread has ended, so its buffer is whole and no longer written
    std::span<const char> block = worker->Block();
    pieces.emplace_back(block.data(), block.size());
  }
  try {
    // Not synced: the download can be fetched again, and waiting for the disk would slow every one.
    ReplaceFileContents(FFileName, pieces, false);
  } catch (const FileWriteError&) {
    // The movie has heard of every byte; it must also hear that the file was not written (a
    // folder, a read-only file, a missing folder). Whatever was there stays as it was.
    FTotalSize = -1;
    GiveUp();
  }
}

void TDownManager::Report() {
  Synchronize([this] { ReportProgress(); });
}

}  // namespace gk
