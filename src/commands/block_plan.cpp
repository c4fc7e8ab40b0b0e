/*
 * Cuts an entity into adjacent ranges that cover each byte exactly once, or gives no plan when
 * there is nothing to split.
 */
#include "commands/block_plan.h"

#include <algorithm>

namespace gk {

std::optional<BlockPlan> PlanBlocks(std::int64_t totalSize, std::int32_t requested) {
  if (totalSize <= 0) return std::nullopt;
  std::int64_t limit = totalSize / kBytesPerExtraBlock + 1;
  std::int64_t count = std::min<std::int64_t>({requested, limit, kMostBlocks});
  if (count < 1) return std::nullopt;

  BlockPlan plan;
  plan.count = static_cast<std::int32_t>(count);
  // 500,000 bytes with 8 requested: limit 3, blockSize 166,666, and the last block is 333,332 to
  // 499,999.
  plan.blockSize = totalSize / count;
  std::int64_t position = 0;
  for (std::int32_t i = 0; i < plan.count; ++i) {
    plan.blocks.push_back({position, position + plan.blockSize - 1});
    position += plan.blockSize;
  }
  plan.blocks.back().last = totalSize - 1;  // the last block takes the remainder
  return plan;
}

}  // namespace gk
