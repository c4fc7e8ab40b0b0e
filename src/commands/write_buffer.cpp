/*
 * Joins pieces that follow each other and hands them to the writer as one. The owner must call
 * Flush after the last piece, since destruction writes nothing.
 */
#include "commands/write_buffer.h"

#include <utility>

namespace gk {

WriteBuffer::WriteBuffer(std::size_t capacity, Writer write) : FWrite(std::move(write)), FCapacity(capacity) {}

void WriteBuffer::Write(std::int64_t offset, std::string_view bytes) {
  bool follows = offset == FOffset + static_cast<std::int64_t>(FBytes.size());
  // With a capacity of 10 and 8 bytes held, a following piece of 3 would make 11, so the 8 go out
  // first.
  if (!follows || FBytes.size() + bytes.size() > FCapacity) Flush();
  if (bytes.size() >= FCapacity) return FWrite(offset, bytes);  // nothing to gather it with
  if (FBytes.empty()) {
    FBytes.reserve(FCapacity);
    FOffset = offset;
  }
  FBytes.append(bytes);
}

void WriteBuffer::Flush() {
  if (FBytes.empty()) return;
  FWrite(FOffset, FBytes);
  // Reached only when the writer did not throw; after a failure the bytes are still held.
  FBytes.clear();
}

}  // namespace gk
