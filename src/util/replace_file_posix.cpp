#include "util/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace gk {
namespace {
namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FileWriteError("cannot write the file " + path + ": " + std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless it was handed over.
class TempFile {
 public:
  explicit TempFile(const std::string& folder, const std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
      FPath = folder + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
      FFd = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (FFd < 0 && errno != EEXIST) break;
    }
    FError = FFd < 0 ? errno : 0;
  }
  ~TempFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FKept && FError == 0) ::unlink(FPath.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return FFd; }
  int error() const { return FError; }
  const std::string& path() const { return FPath; }
  int Close() {
    int r = ::close(FFd);
    FFd = -1;
    return r;
  }
  void Keep() { FKept = true; }

 private:
  std::string FPath;
  int FFd = -1;
  int FError = 0;
  bool FKept = false;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  ReplaceFileContents(path, std::span<const std::string_view>(&bytes, 1), true);
}

void ReplaceFileContents(const std::string& path, std::span<const std::string_view> pieces, bool sync) {
  std::string target = path;
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) Fail(path, ec.value());
    target = resolved.string();
  }

  struct stat existing {};
  bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (!S_ISREG(existing.st_mode)) Fail(path, EISDIR);
    // A file without any write permission is read-only, also for a user whom the system would
    // let write anyway (root), as a read-only file is on Windows.
    if ((existing.st_mode & 0222) == 0) Fail(path, EACCES);
    if (::access(target.c_str(), W_OK) != 0) Fail(path, errno);
  } else if (errno != ENOENT) {
    Fail(path, errno);
  }

  fs::path p(target);
  std::string folder = p.parent_path().string();
  folder = folder.empty() ? std::string("./") : folder + "/";
  std::string name = p.filename().string();
  if (name.empty()) Fail(path, EISDIR);

  TempFile temp(folder, name);
  if (temp.fd() < 0) Fail(path, temp.error());
  if (exists && ::fchmod(temp.fd(), existing.st_mode & 07777) != 0) Fail(path, errno);
  for (std::string_view bytes : pieces)
    if (!WriteAll(temp.fd(), bytes)) Fail(path, errno ? errno : EIO);
  if (sync && ::fsync(temp.fd()) != 0) Fail(path, errno);
  if (temp.Close() != 0) Fail(path, errno);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) Fail(path, errno);
  temp.Keep();
  if (!sync) return;
  // The new name reaches the disk with the folder.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
