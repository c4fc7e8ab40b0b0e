#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/held_file.h"

namespace gk {

HeldFile::HeldFile(const std::string& path) : FHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (FHandle < 0) throw HeldFileError(std::strerror(errno));
}

HeldFile::~HeldFile() { ::close(static_cast<int>(FHandle)); }

std::int64_t HeldFile::Size() const {
  struct stat st {};
  if (::fstat(static_cast<int>(FHandle), &st) != 0) throw HeldFileError(std::strerror(errno));
  return st.st_size;
}

std::size_t HeldFile::ReadAt(std::int64_t pos, void* buffer, std::size_t n) const {
  for (;;) {
    ssize_t got = ::pread(static_cast<int>(FHandle), buffer, n, static_cast<off_t>(pos));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw HeldFileError(std::strerror(errno));
  }
}

}  // namespace gk
