#pragma once
// Gathers the small pieces an HTTP library hands over (libcurl's are 16 KiB at most) into large
// writes: each write is a system call that takes the file's lock, which the blocks of a download
// share, so one per few hundred KiB instead of one per piece.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gk {

class WriteBuffer {
 public:
  // Writes bytes at an offset of the file; may throw.
  using Writer = std::function<void(std::int64_t offset, std::string_view bytes)>;

  WriteBuffer(std::size_t capacity, Writer write);

  // Takes bytes meant for the offset; writes out what it holds first when they do not follow
  // on from it or would overflow it.
  void Write(std::int64_t offset, std::string_view bytes);
  // Writes out what it holds.
  void Flush();

 private:
  Writer FWrite;
  std::size_t FCapacity;
  std::string FBytes;
  std::int64_t FOffset = 0;  // where FBytes go
};

}  // namespace gk
