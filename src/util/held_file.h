#pragma once
// A file held open for reading for an object's whole life: the executable and its pack while the
// process runs. Others may read it meanwhile but not write it, where the system can refuse that.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace gk {

// The system's reason a file could not be opened or read.
class HeldFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  std::int64_t Size() const;
  // Reads up to n bytes at pos; gives how many were read, 0 at the end of the file.
  std::size_t ReadAt(std::int64_t pos, void* buffer, std::size_t n) const;

 private:
  std::intptr_t FHandle;  // a descriptor, or a Windows file handle
};

}  // namespace gk
