/*
 * Checks a server's answer to a ranged request and passes the wanted bytes to the writer at their
 * entity offsets. Accept comes before Take for each answer: it resets the counters and decides
 * whether the body is read as the range or as the whole entity. FStored then counts the bytes
 * written, which is what Complete compares with the range's length.
 */
#include "commands/block_receiver.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace gk {
namespace {

// Takes a decimal number off the front; the digit check refuses the minus sign from_chars would
// accept, and an overflowing value fails.
bool ReadNumber(std::string_view& s, std::int64_t& out) {
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc()) return false;
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return true;
}

bool Skip(std::string_view& s, std::string_view what) {
  // A mismatch leaves s untouched, so the caller can try another form, as with "*" or a number.
  if (s.substr(0, what.size()) != what) return false;
  s.remove_prefix(what.size());
  return true;
}

}  // namespace

bool ParseContentRange(std::string_view s, ContentRange& out) {
  if (!Skip(s, "bytes ")) return false;
  while (Skip(s, " ")) {
  }
  if (!ReadNumber(s, out.range.first) || !Skip(s, "-") || !ReadNumber(s, out.range.last) || !Skip(s, "/")) return false;
  if (Skip(s, "*")) {
    out.total = -1;
  } else if (!ReadNumber(s, out.total)) {
    return false;
  }
  // Trailing text or a reversed range fails, though out is already filled by then.
  return s.empty() && out.range.first <= out.range.last;
}

BlockReceiver::BlockReceiver(ByteRange range, std::int64_t totalSize, Writer write)
    : FRange(range), FTotalSize(totalSize), FWrite(std::move(write)) {}

bool BlockReceiver::Accept(const HttpResponseHead& head) {
  FStored = 0;
  FPosition = 0;
  if (head.status == 206) {
    // Only the range asked for, of an entity of the size the HEAD answer gave.
    ContentRange cr;
    if (!head.contentRange || !ParseContentRange(*head.contentRange, cr)) return false;
    FWhole = false;
    return cr.range == FRange && (cr.total == -1 || cr.total == FTotalSize);
  }
  // Any other success is the whole entity; one of another size cannot be cut from.
  FWhole = true;
  return head.contentLength == -1 || head.contentLength == FTotalSize;
}

BodyFlow BlockReceiver::Take(std::string_view piece) { return FWhole ? TakeFromWhole(piece) : TakeFromPartial(piece); }

BodyFlow BlockReceiver::TakeFromPartial(std::string_view piece) {
  // An overlong piece is refused whole, before any of it is written.
  if (static_cast<std::int64_t>(piece.size()) > FRange.Length() - FStored) return BodyFlow::Reject;
  FWrite(FRange.first + FStored, piece);
  FStored += static_cast<std::int64_t>(piece.size());
  return BodyFlow::Continue;
}

BodyFlow BlockReceiver::TakeFromWhole(std::string_view piece) {
  std::int64_t pieceFirst = FPosition;
  std::int64_t pieceEnd = FPosition + static_cast<std::int64_t>(piece.size());  // exclusive
  FPosition = pieceEnd;
  std::int64_t from = std::max(pieceFirst, FRange.first);
  // The range's last byte is inclusive, hence the + 1. For range 100 to 199, a piece holding 150
  // to 249 writes 50 bytes at 150 and returns Enough.
  std::int64_t to = std::min(pieceEnd, FRange.last + 1);
  if (from < to) {
    FWrite(from, piece.substr(static_cast<std::size_t>(from - pieceFirst), static_cast<std::size_t>(to - from)));
    FStored += to - from;
  }
  // The rest of the entity is not this block's: stop reading it.
  return FPosition > FRange.last ? BodyFlow::Enough : BodyFlow::Continue;
}

}  // namespace gk
