// The pack reader on any pack. A pack lies ten million bytes into its executable, so the input
// is laid out into a sparse file: byte 0 is the library flag; with the flag set, a 16-bit length
// and that many bytes start the library block; the rest is the table and the files after it.
// The reader either gives a table that stays inside the file, rejects the pack with a reason,
// or throws PackError.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "host/flash_loader.h"
#include "host/host.h"
#include "storage/pack_format.h"
#include "seam/platform.h"
#include "forms/player_control.h"
#include "backends/sim/sim_platform.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() { return fs::temp_directory_path() / ("gk-fuzz-pack-" + std::to_string(::getpid())); }

// The executable, in a folder of its own made at the first input and removed at exit.
const std::string& ProgramPath() {
  static const std::string path = [] {
    fs::create_directories(Folder());
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Folder(), ec);
    });
    return (Folder() / "program").string();
  }();
  return path;
}

void WriteAt(int fd, std::span<const std::uint8_t> bytes, std::int64_t pos) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(pos));
    if (n <= 0) std::abort();
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    pos += n;
  }
}

// Lays the input out as an executable carrying it as its pack.
void WriteProgram(std::span<const std::uint8_t> in) {
  int fd = ::open(ProgramPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  std::uint8_t flag = in.empty() ? 0 : in[0];
  in = in.subspan(in.empty() ? 0 : 1);
  WriteAt(fd, std::span(&flag, 1), gk::pack::kFlagPosition);
  std::int64_t table = gk::pack::kTableWithoutLibrary;
  if (flag != 0) {
    std::size_t length = in.size() >= 2 ? static_cast<std::size_t>(in[0] | in[1] << 8) : 0;
    in = in.subspan(in.size() >= 2 ? 2 : in.size());
    length = std::min(length, in.size());
    WriteAt(fd, in.first(length), gk::pack::kPackStart);
    in = in.subspan(length);
    table = gk::pack::kTableWithLibrary;
  }
  if (::ftruncate(fd, static_cast<off_t>(table)) != 0) std::abort();
  WriteAt(fd, in, table);
  ::close(fd);
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteProgram({data, size});
  const std::int64_t length = static_cast<std::int64_t>(fs::file_size(ProgramPath()));
  auto host = gk::HostBuilder().WithPlatform(std::make_unique<gk::sim::SimPlatform>()).Build();
  try {
    gk::TFlashLoader loader(ProgramPath());
    if (loader.FHasPack) {
      Check(loader.FRejected.empty());
      Check(loader.FMovieOffset >= 0 && loader.FMovieSize >= 0 &&
            loader.FMovieOffset + std::int64_t{loader.FMovieSize} <= length);
      for (const gk::TPackFile& f : loader.FFiles)
        Check(f.Offset >= loader.FMovieOffset && f.Size >= 0 && f.Offset + std::int64_t{f.Size} <= length);
    } else {
      Check(loader.FFiles.empty() && loader.FMovieSize == 0);
    }
    gk::TTransparentFlashPlayerControl control(gk::CurrentPlatform().CreatePlayer());
    loader.LoadMainMovie(control);
  } catch (const gk::PackError&) {
  }
  return 0;
}
