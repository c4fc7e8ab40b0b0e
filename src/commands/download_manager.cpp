#include "commands/download_manager.h"

#include <algorithm>

#include "bridge/txml.h"
#include "commands/block_plan.h"
#include "protocol/external_interface.h"
#include "util/paths.h"

namespace gk {

TDownManager::TDownManager(TXML& owner, const NetSettings& settings, std::string url, const std::string& saveAs,
                           std::string callBack, std::int32_t blockCount)
    : FBlockCount(blockCount),
      FOwner(owner),
      FURL(std::move(url)),
      FFileName(ResolveMoviePath(saveAs)),
      FCallBack(std::move(callBack)),
      FHeadClient(std::make_unique<HttpClient>(settings.head)),
      FSettings(settings) {}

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

void TDownManager::WriteFailed() {
  std::lock_guard lock(FFinishedMutex);
  FWriteFailed = true;
  FFinishedSignal.notify_one();
}

bool TDownManager::HasWriteFailed() {
  std::lock_guard lock(FFinishedMutex);
  return FWriteFailed;
}

void TDownManager::Execute() {
  // The workers go on this thread, before the bridge hears that the download has ended.
  struct Release {
    TDownManager& manager;
    ~Release() { manager.ReleaseWorkers(); }
  } release{*this};
  // A stop ends the HEAD request in progress at once (the blocks' requests end as they go).
  StopSignal::Callback closeHead(Stop(), [this] { FHeadClient->Disconnect(); });
  Download();
}

void TDownManager::ReleaseWorkers() {
  Terminate();
  for (auto& worker : FDownloaders) worker.reset();  // each is stopped and waited for, in block order
  FDownloaders.clear();
  FFile.reset();  // no worker writes any more; a file not yet in the target's place goes
  FHeadClient->Disconnect();
}

void TDownManager::Download() {
  FTotalSize = AskTotalSize();
  if (FTotalSize <= 0) return GiveUp();
  if (!PlanBlocks()) return;  // fewer than one block asked for: nothing to do
  MakeFile();
  StartBlocks();
  FDone = 0;
  Report();
  while (!Terminated()) {
    if (HasWriteFailed()) {
      FailFile();
    } else if (AnyRunning()) {
      PollOnce();
    } else {
      CommitFile();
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

void TDownManager::MakeFile() {
  try {
    FFile = std::make_unique<ReplacingFile>(FFileName, FTotalSize);
  } catch (const FileWriteError&) {
    // A target that cannot be written (a folder, a read-only file, a missing folder) does not
    // change what the movie hears: the blocks are fetched, their bytes dropped, and the failure
    // is told once every block is in, as for a target that turns unwritable meanwhile.
  }
}

void TDownManager::StartBlocks() {
  for (auto& worker : FDownloaders) worker->Start();
}

void TDownManager::PollOnce() {
  WaitForPoll();
  // The movie takes `total, total` as the file being there: that report waits for CommitFile.
  std::int64_t sum = ReceivedSum();
  if (sum > FDone && sum < FTotalSize) {
    FDone = sum;
    Report();
  }
}

void TDownManager::WaitForPoll() {
  std::unique_lock lock(FFinishedMutex);
  Stop().WaitFor(lock, FFinishedSignal, FSettings.pollInterval,
                 [this] { return FFinishedBlocks >= FBlockCount || FWriteFailed; });
}

bool TDownManager::AnyRunning() const {
  return std::any_of(FDownloaders.begin(), FDownloaders.end(), [](const auto& w) { return !w->Terminated(); });
}

std::int64_t TDownManager::ReceivedSum() const {
  std::int64_t sum = 0;
  for (const auto& worker : FDownloaders) sum += worker->Received();
  return sum;
}

void TDownManager::CommitFile() {
  for (auto& worker : FDownloaders) worker->WaitFor();  // its thread has ended, so it writes no more
  if (!FFile) return FailFile();
  try {
    // Not synced: the download can be fetched again, and waiting for the disk would slow every one.
    FFile->Commit(false);
  } catch (const FileWriteError&) {
    // The file did not take its place (a target made read-only or a folder meanwhile): the movie
    // hears only of the failure. Whatever was there stays as it was.
    return FailFile();
  }
  // The one report of the whole entity, however fast the blocks came in (they may all be in
  // before the first poll): the file is now in place under its name.
  FDone = FTotalSize;
  Report();
}

void TDownManager::FailFile() {
  ReleaseWorkers();
  FTotalSize = -1;
  GiveUp();
}

void TDownManager::Report() {
  Synchronize([this] { ReportProgress(); });
}

}  // namespace gk
