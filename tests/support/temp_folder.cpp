#include "support/temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace gk::test {

TempFolder::TempFolder() {
  // Process numbers come round again quickly on some systems (Windows): a random part keeps a
  // folder another run left behind out of the way.
  static std::atomic<int> counter{0};
  static const unsigned run = std::random_device{}();
  FPath = std::filesystem::temp_directory_path() /
          ("gk-test-" + std::to_string(::getpid()) + "-" + std::to_string(run) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(FPath);
}

TempFolder::~TempFolder() {
  // Tests leave read-only files and folders behind, which some systems (Windows) do not remove.
  // Links are removed as they are; what they point to is left alone.
  std::error_code ec;
  using std::filesystem::perm_options, std::filesystem::perms;
  std::filesystem::permissions(FPath, perms::owner_all, perm_options::add, ec);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FPath, ec))
    if (!entry.is_symlink(ec)) std::filesystem::permissions(entry.path(), perms::owner_all, perm_options::add, ec);
  std::filesystem::remove_all(FPath, ec);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(FPath / name, std::ios::binary) << bytes;
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(FPath / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t TempFolder::EntryCount() const {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(FPath), {}));
}

}  // namespace gk::test
