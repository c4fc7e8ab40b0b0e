/*
 * Checks how PlanBlocks cuts an entity into adjoining byte ranges. A table pairs sizes and
 * requested counts with the ranges expected, and a second test gives inputs that yield no plan.
 */
#include "commands/block_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gk {
namespace {

using ::testing::ElementsAreArray;

struct PlanCase {
  std::int64_t total;
  std::int32_t requested;
  std::vector<ByteRange> blocks;
};

// Both ends of a range are inclusive, so Even(2, 10) gives 0-9 and 10-19.
std::vector<ByteRange> Even(int count, std::int64_t size) {
  std::vector<ByteRange> blocks;
  for (int i = 0; i < count; ++i) blocks.push_back({i * size, (i + 1) * size - 1});
  return blocks;
}

TEST(BlockPlan, LowersTheRequestedCountToTheEntitySizeAndSixteenAndGivesTheRemainderToTheLastBlock) {
  // The second and third cases sit on either side of a limit: 204799 bytes stay one block though
  // four are asked for, and one byte more makes two.
  const PlanCase cases[] = {
      {100000, 8, {{0, 99999}}},
      {204799, 4, {{0, 204798}}},
      {204800, 4, {{0, 102399}, {102400, 204799}}},
      {1000000, 3, {{0, 333332}, {333333, 666665}, {666666, 999999}}},
      {10485760, 100, Even(16, 655360)},
      {10485760, 16, Even(16, 655360)},
      {10485760 + 5, 16,
       [] {
         auto b = Even(16, 655360);
         b.back().last += 5;
         return b;
       }()},
      {1, 1, {{0, 0}}},
      {5000000, 2, {{0, 2499999}, {2500000, 4999999}}},
      {0x7FFFFFFF, 16,
       [] {
         // The division drops a remainder of 15, so the last block is 15 bytes longer than the
         // others.
         auto b = Even(16, 0x7FFFFFFF / 16);
         b.back().last = 0x7FFFFFFE;
         return b;
       }()},
  };
  for (const PlanCase& c : cases) {
    std::optional<BlockPlan> plan = PlanBlocks(c.total, c.requested);
    ASSERT_TRUE(plan) << c.total << " / " << c.requested;
    EXPECT_EQ(plan->count, static_cast<std::int32_t>(c.blocks.size())) << c.total << " / " << c.requested;
    // Rounded down: 1000000 in 3 gives 333333, while the last block holds 333334 bytes.
    EXPECT_EQ(plan->blockSize, c.total / plan->count);
    EXPECT_THAT(plan->blocks, ElementsAreArray(c.blocks)) << c.total << " / " << c.requested;
  }
}

TEST(BlockPlan, PlansNothingForFewerThanOneBlockOrAnEmptyEntity) {
  EXPECT_FALSE(PlanBlocks(1000, 0));
  EXPECT_FALSE(PlanBlocks(1000, -3));
  EXPECT_FALSE(PlanBlocks(0, 4));
  EXPECT_FALSE(PlanBlocks(-1, 4));
}

}  // namespace
}  // namespace gk
