// The quiet period that turns an editor's several writes of one save into one save.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "programs/save_debounce.h"

namespace gk::program {
namespace {

using Clock = SaveDebounce::Clock;
using std::chrono::milliseconds;

TEST(SaveDebounce, AFileIsSavedOnceItHasBeenQuiet) {
  // Changes (file, at ms) and then checks (at ms, the files due then).
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> changes;
    std::vector<std::pair<int, std::vector<std::string>>> checks;
  };
  const Case cases[] = {
      {"one write", {{"a", 0}}, {{199, {}}, {200, {"a"}}, {400, {}}}},
      {"truncated, then written", {{"a", 0}, {"a", 30}}, {{200, {}}, {230, {"a"}}, {1000, {}}}},
      {"removed, then renamed over", {{"a", 0}, {"a", 1}, {"a", 150}}, {{300, {}}, {350, {"a"}}}},
      {"two files", {{"b", 0}, {"a", 100}}, {{200, {"b"}}, {250, {}}, {300, {"a"}}}},
      {"saved again later", {{"a", 0}, {"a", 500}}, {{200, {"a"}}, {600, {}}, {700, {"a"}}}},
  };
  for (const Case& c : cases) {
    SaveDebounce debounce(milliseconds(200));
    const Clock::time_point start{};
    std::size_t next = 0;
    for (const auto& [at, due] : c.checks) {
      // The changes up to this check happen first, in their order.
      while (next < c.changes.size() && c.changes[next].second <= at) {
        debounce.Changed(c.changes[next].first, start + milliseconds(c.changes[next].second));
        ++next;
      }
      EXPECT_EQ(debounce.Due(start + milliseconds(at)), due) << c.name << " at " << at;
    }
  }
}

TEST(SaveDebounce, TheNextDueTimeIsTheEarliestFilesQuietEnd) {
  SaveDebounce debounce(milliseconds(200));
  const Clock::time_point start{};
  EXPECT_EQ(debounce.NextDue(), std::nullopt);
  debounce.Changed("a", start + milliseconds(50));
  debounce.Changed("b", start);
  EXPECT_EQ(debounce.NextDue(), start + milliseconds(200));
  debounce.Changed("b", start + milliseconds(100));
  EXPECT_EQ(debounce.NextDue(), start + milliseconds(250));
  debounce.Due(start + milliseconds(300));
  EXPECT_EQ(debounce.NextDue(), std::nullopt);
}

}  // namespace
}  // namespace gk::program
