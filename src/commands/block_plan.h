#pragma once
// How a download splits its entity into blocks, each fetched by a worker of its own.
#include <cstdint>
#include <optional>
#include <vector>

namespace gk {

// Bytes first..last of the entity, both inclusive.
struct ByteRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t Length() const { return last - first + 1; }
  bool operator==(const ByteRange&) const = default;
};

struct BlockPlan {
  std::int32_t count = 0;      // the effective block count, 1 to 16
  std::int64_t blockSize = 0;  // every block but the last; the last also takes the remainder
  std::vector<ByteRange> blocks;
};

// Small entities are fetched in few requests: at most one block per full 204,800 bytes plus
// one, and never more than 16. The requested count is lowered to that, never raised.
inline constexpr std::int64_t kBytesPerExtraBlock = 204800;
inline constexpr std::int32_t kMostBlocks = 16;

// The plan for an entity of totalSize (> 0) bytes; nothing when fewer than one block is asked for.
std::optional<BlockPlan> PlanBlocks(std::int64_t totalSize, std::int32_t requested);

}  // namespace gk
