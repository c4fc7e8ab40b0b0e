/*
 * Holds one last-change time per file; Due removes what it returns, so a later change starts a new
 * wait.
 */
#include "programs/save_debounce.h"

namespace gk::program {

void SaveDebounce::Changed(const std::string& file, Clock::time_point at) {
  Clock::time_point& last = FLastChange[file];
  if (at > last) last = at;
}

std::vector<std::string> SaveDebounce::Due(Clock::time_point now) {
  std::vector<std::string> due;
  for (auto it = FLastChange.begin(); it != FLastChange.end();) {
    // With a quiet period of 200 ms, changes at 1000 and 1150 ms make the file due from 1350 ms.
    if (now - it->second >= FQuiet) {
      due.push_back(it->first);
      it = FLastChange.erase(it);
    } else {
      ++it;
    }
  }
  return due;
}

std::optional<SaveDebounce::Clock::time_point> SaveDebounce::NextDue() const {
  std::optional<Clock::time_point> next;
  for (const auto& [file, last] : FLastChange)
    if (!next || last + FQuiet < *next) next = last + FQuiet;
  return next;
}

}  // namespace gk::program
