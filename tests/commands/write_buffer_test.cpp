/*
 * Runs a table of cases through a WriteBuffer of capacity 6: each writes its pieces in order,
 * flushes once, and compares the offsets and bytes the sink was given with the expected list.
 */
#include "commands/write_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace gk {
namespace {

struct Written {
  std::int64_t offset;
  std::string bytes;
  bool operator==(const Written&) const = default;
};

TEST(WriteBuffer, GathersPiecesThatFollowOnAndWritesOutTheRestWhereTheyGo) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, std::string>> pieces;  // then a flush
    std::vector<Written> written;
  };
  // In the first case "ab", "cd" and "ef" make one write of 6 bytes at 0, and "g" follows at 6.
  const Case cases[] = {
      {"pieces that follow on, up to the capacity",
       {{0, "ab"}, {2, "cd"}, {4, "ef"}, {6, "g"}},
       {{0, "abcdef"}, {6, "g"}}},
      {"a piece elsewhere", {{10, "ab"}, {20, "cd"}}, {{10, "ab"}, {20, "cd"}}},
      {"a piece as large as the capacity", {{0, "a"}, {1, "bcdefg"}, {7, "h"}}, {{0, "a"}, {1, "bcdefg"}, {7, "h"}}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Written> written;
    WriteBuffer buffer(6, [&](std::int64_t offset, std::string_view bytes) {
      // A string_view owns nothing, so the bytes are copied.
      written.push_back({offset, std::string(bytes)});
    });
    for (const auto& [offset, bytes] : c.pieces) buffer.Write(offset, bytes);
    buffer.Flush();
    EXPECT_EQ(written, c.written);
  }
}

}  // namespace
}  // namespace gk
