#pragma once
// Takes one block's bytes out of a server's answer to a ranged GET. A 206 answer must carry
// exactly the range asked for; a 200 answer is the whole entity (the server ignored the range),
// from which the block's slice is cut. Each piece of the block goes on at once to be written at
// its place, so nothing but the piece in hand is held; nothing beyond the block is written, and
// the block counts as complete only when every one of its bytes has arrived.
#include <cstdint>
#include <functional>
#include <string_view>

#include "commands/block_plan.h"
#include "net/http_client.h"

namespace gk {

class BlockReceiver {
 public:
  // Writes bytes at an offset of the entity; may throw, which ends the answer's reading.
  using Writer = std::function<void(std::int64_t offset, std::string_view bytes)>;

  // totalSize is the entity's size from the HEAD answer.
  BlockReceiver(ByteRange range, std::int64_t totalSize, Writer write);

  // Whether the answer's head promises the block (or the whole entity it can be cut from).
  bool Accept(const HttpResponseHead& head);
  BodyFlow Take(std::string_view piece);

  std::int64_t Stored() const { return FStored; }
  bool Complete() const { return FStored == FRange.Length(); }

 private:
  BodyFlow TakeFromPartial(std::string_view piece);
  BodyFlow TakeFromWhole(std::string_view piece);

  ByteRange FRange;
  std::int64_t FTotalSize;
  Writer FWrite;
  bool FWhole = false;         // the answer is the whole entity, not the range
  std::int64_t FPosition = 0;  // entity offset of the next byte of a whole answer
  std::int64_t FStored = 0;
};

// A Content-Range value "bytes first-last/total" (total may be "*", given as -1).
struct ContentRange {
  ByteRange range;
  std::int64_t total = -1;
};
bool ParseContentRange(std::string_view text, ContentRange& out);

}  // namespace gk
