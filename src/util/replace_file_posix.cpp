#include "util/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace gk {
namespace {
namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FileWriteError("cannot write the file " + path + ": " + std::strerror(error));
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// The file a path names: a symbolic link is followed, so that its target is replaced.
std::string Resolve(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path resolved = fs::weakly_canonical(path, ec);
  if (ec) Fail(path, ec.value());
  return resolved.string();
}

// Refuses a target that cannot be replaced; gives the permissions of one that exists.
std::optional<mode_t> CheckTarget(const std::string& path, const std::string& target) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) != 0) {
    if (errno != ENOENT) Fail(path, errno);
    return std::nullopt;
  }
  if (!S_ISREG(existing.st_mode)) Fail(path, EISDIR);
  // A file without any write permission is read-only, also for a user whom the system would
  // let write anyway (root), as a read-only file is on Windows.
  if ((existing.st_mode & 0222) == 0) Fail(path, EACCES);
  if (::access(target.c_str(), W_OK) != 0) Fail(path, errno);
  return existing.st_mode & 07777;
}

// The folder of a path, with its trailing '/'.
std::string FolderOf(const fs::path& p) {
  std::string folder = p.parent_path().string();
  return folder.empty() ? std::string("./") : folder + "/";
}

// Makes a file of a name no other file has, hidden beside the target; gives its descriptor.
int OpenUnique(const std::string& path, const std::string& target, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  fs::path p(target);
  std::string name = p.filename().string();
  if (name.empty()) Fail(path, EISDIR);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = FolderOf(p) + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  Fail(path, errno);
}

// Gives the file its size with the space reserved; where the file system cannot reserve space,
// the size alone.
int Reserve(int fd, std::int64_t size) {
  if (size <= 0) return 0;
  int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (error != EOPNOTSUPP && error != EINVAL) return error;
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path, std::int64_t size) : FPath(path), FTarget(Resolve(path)) {
  CheckTarget(FPath, FTarget);
  FHandle = OpenUnique(FPath, FTarget, FTemp);
  FOpen = true;
  if (int error = Reserve(Fd(FHandle), size)) {
    Discard();
    Fail(FPath, error);
  }
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
  if (!FOpen) return;
  ::close(Fd(FHandle));
  ::unlink(FTemp.c_str());
  FOpen = false;
}

void ReplacingFile::WriteAt(std::int64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(Fd(FHandle), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(FPath, n < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
}

void ReplacingFile::Commit(bool sync) {
  std::optional<mode_t> mode = CheckTarget(FPath, FTarget);
  int fd = Fd(FHandle);
  if (mode && ::fchmod(fd, *mode) != 0) Fail(FPath, errno);
  if (sync && ::fsync(fd) != 0) Fail(FPath, errno);
  FOpen = false;  // the descriptor is closed whatever close says; the file is still removed on failure
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(FTemp.c_str());
    Fail(FPath, error);
  }
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
    int error = errno;
    ::unlink(FTemp.c_str());
    Fail(FPath, error);
  }
  if (!sync) return;
  // The new name reaches the disk with the folder.
  int dir = ::open(FolderOf(fs::path(FTarget)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

int ReadWholeFile(const std::string& path, std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return error;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  bytes = std::move(out);
  return 0;
}

}  // namespace gk
