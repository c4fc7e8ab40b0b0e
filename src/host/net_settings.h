#pragma once
// Timings of the network commands. The defaults are the product's; tests shorten them so
// that waits, retries and time-outs take milliseconds.
#include <chrono>
#include <cstddef>

#include "net/http_client.h"

namespace gk {

struct NetSettings {
  // How often a download looks at its blocks' progress.
  std::chrono::milliseconds pollInterval{250};
  // A failed block waits before its next attempt, twice as long each time up to the longest
  // pause, so a failing server is not hammered.
  std::chrono::milliseconds firstRetryPause{200};
  std::chrono::milliseconds longestRetryPause{5000};
  // The HEAD request of a download: a server that never answers must not hold it for ever.
  HttpTimeouts head{.connect = std::chrono::seconds(10), .total = std::chrono::seconds(30), .stall = {}};
  // A block: no limit on the whole (entities can be large), but a stalled connection is dropped
  // and the block tried again.
  HttpTimeouts block{.connect = std::chrono::seconds(10), .total = {}, .stall = std::chrono::seconds(60)};
  // HTTPGet blocks the GUI thread while it runs, so it gets a firm limit.
  HttpTimeouts get{.connect = std::chrono::seconds(10), .total = std::chrono::seconds(30), .stall = {}};
  // The longest body HTTPGet answers with, in bytes (16 MiB): the whole body is held in memory
  // and handed to the movie as one text. A longer one answers <undefined/>, as a failure does,
  // and is not read further than this.
  std::size_t getBodyLimit = std::size_t{16} << 20;
};
// The host keeps the settings new downloads and HTTPGet calls take (Host::NetSettings; each
// download copies them when it is made). Changed only on the GUI thread, before the calls they
// are meant for.

}  // namespace gk
