#pragma once
// One HTTPDownload: a thread, kept by its bridge, that asks the server for the entity's size,
// splits it into blocks fetched side by side by TDownloader workers, reports the growing byte
// count to a movie function, and writes the file in one pass once every block is in.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commands/downloader.h"
#include "host/net_settings.h"
#include "net/http_client.h"
#include "seam/thread.h"

namespace gk {

class TXML;

// The whole entity is held in memory until it is written, so an entity must fit the 32-bit
// sizes of the progress reports and of the address space of a 32-bit build.
inline constexpr std::int64_t kLargestEntity = 0x7FFFFFFF;

class TDownManager : public TThread {
 public:
  // Made on the GUI thread, suspended, with the movie's arguments; its bridge starts it
  // (TXML::StartDownload) and frees it once it has ended.
  TDownManager(TXML& owner, std::string url, const std::string& saveAs, std::string callBack, std::int32_t blockCount);
  // Stops the download and waits for its thread (which has released its workers by then).
  ~TDownManager() override;

  // On the GUI thread: tells the movie function FCallBack the URL, total and bytes done.
  void ReportProgress();

  // For the workers.
  const std::string& URL() const { return FURL; }
  std::int64_t TotalSize() const { return FTotalSize; }
  const NetSettings& Settings() const { return FSettings; }
  // A worker has its block; the manager's wait ends early once all have.
  void BlockFinished();

 protected:
  void Execute() override;

 private:
  void Download();
  // Stops the workers and waits for them, in block order; closes the HEAD client.
  void ReleaseWorkers();
  // HEAD request: the entity's size, or -1 when it failed, gave no length or one too large.
  std::int64_t AskTotalSize();
  // Reports a download that cannot start (FDone -1) and ends.
  void GiveUp();
  bool PlanBlocks();
  void StartBlocks();
  void PollOnce();
  void WaitForPoll();
  bool AnyRunning() const;
  std::int64_t ReceivedSum() const;
  void WriteFile();
  void Report();

  std::int32_t FBlockCount = 0;
  std::int64_t FTotalSize = -1;
  std::int64_t FBlockSize = 0;
  TXML& FOwner;
  std::string FURL;
  std::string FFileName;
  std::string FCallBack;
  std::unique_ptr<HttpClient> FHeadClient;
  std::vector<std::unique_ptr<TDownloader>> FDownloaders;
  std::int64_t FDone = 0;

  NetSettings FSettings;
  std::mutex FFinishedMutex;
  std::condition_variable_any FFinishedSignal;  // a block is in, or the download is stopped
  std::int32_t FFinishedBlocks = 0;
};

}  // namespace gk
