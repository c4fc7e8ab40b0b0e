/*
 * Feeds BlockReceiver made-up HTTP answers for one block of an entity and checks what it lets
 * through to its writer. Accept judges the head first, then Take gets the body piece by piece and
 * says whether to go on, stop or refuse, while Stored and Complete tell how far the block has
 * come.
 */
#include "commands/block_receiver.h"

#include <gtest/gtest.h>

namespace gk {
namespace {

constexpr std::int64_t kTotal = 1000;
// 100 bytes, both ends included. It starts past 0, so an offset in the entity cannot pass for one
// in the block.
constexpr ByteRange kBlock{100, 199};

// A length of -1 means the answer gave none, and no range means it had no Content-Range.
HttpResponseHead Head(int status, std::int64_t length, std::optional<std::string> range = std::nullopt) {
  return {status, length, std::move(range)};
}

// Writes the block's bytes into buffer, which stands for the block's part of the file.
BlockReceiver::Writer Into(std::string& buffer) {
  // Offsets count from the start of the entity, so 150 lands at index 50. The buffer is held by
  // reference and must outlive the receiver. A failed assertion returns from the lambda before
  // anything is written.
  return [&buffer](std::int64_t offset, std::string_view bytes) {
    ASSERT_GE(offset, kBlock.first);
    ASSERT_LE(offset + static_cast<std::int64_t>(bytes.size()), kBlock.last + 1);
    buffer.replace(static_cast<std::size_t>(offset - kBlock.first), bytes.size(), bytes);
  };
}

TEST(BlockReceiver, AcceptsOnlyTheRangeAskedForOrTheWholeEntity) {
  struct Case {
    HttpResponseHead head;
    bool accepted;
  };
  const Case cases[] = {
      {Head(206, 100, "bytes 100-199/1000"), true},
      {Head(206, 100, "bytes 100-199/*"), true},
      {Head(206, 100, "bytes  100-199/1000"), true},
      {Head(206, 100, "bytes 0-99/1000"), false},     // another range
      {Head(206, 150, "bytes 100-249/1000"), false},  // a longer one
      {Head(206, 100, "bytes 100-199/2000"), false},  // of another entity
      {Head(206, 100), false},                        // no range said
      {Head(206, 100, "bytes 100-199"), false},
      {Head(206, 100, "items 100-199/1000"), false},
      {Head(206, 100, "bytes 199-100/1000"), false},
      {Head(200, 1000), true},                        // the whole entity
      {Head(200, -1), true},                          // of unknown length
      {Head(200, 100, "bytes 100-199/1000"), false},  // a 200 that is not the whole entity
      {Head(200, 2000), false},
  };
  std::string buffer(static_cast<std::size_t>(kBlock.Length()), '\0');
  for (const Case& c : cases) {
    BlockReceiver receiver(kBlock, kTotal, Into(buffer));
    EXPECT_EQ(receiver.Accept(c.head), c.accepted)
        << c.head.status << " " << c.head.contentLength << " " << c.head.contentRange.value_or("-");
  }
}

TEST(BlockReceiver, CutsTheBlockOutOfAWholeEntityAndStopsReadingAfterIt) {
  std::string entity;
  // Multiples of 7 repeat only after 256 bytes, so a block cut at a slightly wrong place cannot
  // match.
  for (int i = 0; i < kTotal; ++i) entity += static_cast<char>(i * 7);
  // Pieces of 7 and 150 straddle the block's edges, 100 meets them exactly, and 1000 brings
  // everything at once.
  for (std::size_t piece : {1u, 7u, 100u, 150u, 1000u}) {
    std::string buffer(static_cast<std::size_t>(kBlock.Length()), '\0');
    BlockReceiver receiver(kBlock, kTotal, Into(buffer));
    ASSERT_TRUE(receiver.Accept(Head(200, kTotal)));
    BodyFlow flow = BodyFlow::Continue;
    std::size_t at = 0;
    for (; at < entity.size() && flow == BodyFlow::Continue; at += piece)
      flow = receiver.Take(std::string_view(entity).substr(at, piece));
    EXPECT_EQ(flow, BodyFlow::Enough) << piece;
    // The loop also adds the piece that brought Enough. Pieces of 7 end at 203, and the bound
    // leaves room for one piece begun at byte 200.
    EXPECT_LE(at, 200 + piece) << piece;
    EXPECT_TRUE(receiver.Complete()) << piece;
    EXPECT_EQ(buffer, entity.substr(100, 100)) << piece;
  }
}

TEST(BlockReceiver, AShortBodyIsIncompleteAndALongerOneIsRefused) {
  std::string buffer(static_cast<std::size_t>(kBlock.Length()), '\0');
  BlockReceiver receiver(kBlock, kTotal, Into(buffer));
  ASSERT_TRUE(receiver.Accept(Head(206, 100, "bytes 100-199/1000")));
  EXPECT_EQ(receiver.Take(std::string(60, 'a')), BodyFlow::Continue);
  EXPECT_FALSE(receiver.Complete());
  EXPECT_EQ(receiver.Stored(), 60);
  // 60 and 41 make 101, one byte too many, and the whole piece is refused, so the count stays at
  // 60.
  EXPECT_EQ(receiver.Take(std::string(41, 'b')), BodyFlow::Reject);
  EXPECT_EQ(receiver.Stored(), 60);

  // A new answer starts the block again.
  ASSERT_TRUE(receiver.Accept(Head(206, 100, "bytes 100-199/1000")));
  // A partial answer that exactly fills its block gives Continue, not Enough, unlike the whole
  // entity above.
  EXPECT_EQ(receiver.Take(std::string(100, 'c')), BodyFlow::Continue);
  EXPECT_TRUE(receiver.Complete());
  EXPECT_EQ(buffer, std::string(100, 'c'));
}

}  // namespace
}  // namespace gk
