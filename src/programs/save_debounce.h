#pragma once
// Editors save a file in several writes: a temporary file renamed over it, or the file
// truncated and then written. Each write is a change; a file is taken as saved once it has had
// no change for a quiet period, so a save is handled once, when the file is whole.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gk::program {

class SaveDebounce {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SaveDebounce(Clock::duration quiet) : FQuiet(quiet) {}

  // The file changed at this time.
  void Changed(const std::string& file, Clock::time_point at);
  // The files that have been quiet for the period by now, in name order; each is handed out
  // once per run of changes.
  std::vector<std::string> Due(Clock::time_point now);
  // When the next file falls due; nothing while no change waits.
  std::optional<Clock::time_point> NextDue() const;

 private:
  Clock::duration FQuiet;
  std::map<std::string, Clock::time_point> FLastChange;
};

}  // namespace gk::program
