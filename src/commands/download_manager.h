#pragma once
// One HTTPDownload: a thread, kept by its bridge, that asks the server for the entity's size,
// splits it into blocks fetched side by side by TDownloader workers, reports the growing byte
// count to a movie function, and has each piece of a block written at its place as it arrives:
// into a temporary file beside the target, which takes the target's place once every block is
// in. Until then the target keeps what it had; a download that fails or is stopped removes its
// temporary file. Memory holds only the pieces in flight, never the entity.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "commands/downloader.h"
#include "host/net_settings.h"
#include "net/http_client.h"
#include "seam/thread.h"
#include "util/replace_file.h"

namespace gk {

class TXML;

// The progress reports carry 32-bit sizes, so a larger entity is refused.
inline constexpr std::int64_t kLargestEntity = 0x7FFFFFFF;

class TDownManager : public TThread {
 public:
  // Made on the GUI thread, suspended, with the host's network settings (copied: the download
  // keeps those it started with) and the movie's arguments; its bridge starts it
  // (TXML::StartDownload) and frees it once it has ended.
  TDownManager(TXML& owner, const NetSettings& settings, std::string url, const std::string& saveAs,
               std::string callBack, std::int32_t blockCount);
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
  // Writes bytes of the entity at their offset (from any worker, each its own bytes), or drops
  // them when there is no file to write; throws FileWriteError.
  void WriteAt(std::int64_t offset, std::string_view bytes) {
    if (FFile) FFile->WriteAt(offset, bytes);
  }
  // A worker could not write its piece: the download fails, and the manager's wait ends at once.
  void WriteFailed();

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
  // Makes the temporary file, the entity's size; none when the target cannot be written.
  void MakeFile();
  bool HasWriteFailed();
  void PollOnce();
  void WaitForPoll();
  bool AnyRunning() const;
  std::int64_t ReceivedSum() const;
  // Puts the complete file in the target's place, then tells the movie `total, total`.
  void CommitFile();
  // Stops the blocks and removes the temporary file, then tells the movie the download failed.
  void FailFile();
  void Report();

  std::int32_t FBlockCount = 0;
  std::int64_t FTotalSize = -1;
  std::int64_t FBlockSize = 0;
  TXML& FOwner;
  std::string FURL;
  std::string FFileName;
  std::string FCallBack;
  std::unique_ptr<HttpClient> FHeadClient;
  std::unique_ptr<ReplacingFile> FFile;  // made before the workers start, gone after they end
  std::vector<std::unique_ptr<TDownloader>> FDownloaders;
  std::int64_t FDone = 0;

  NetSettings FSettings;
  std::mutex FFinishedMutex;
  std::condition_variable FFinishedSignal;  // a block is in, a write failed, or the download is stopped
  std::int32_t FFinishedBlocks = 0;
  bool FWriteFailed = false;  // a worker could not write its piece
};

}  // namespace gk
