#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace gk::testing {

class TempFolder {
 public:
  TempFolder() {
    // Process numbers come round again quickly on some systems (Windows): a random part keeps a
    // folder another run left behind out of the way.
    static std::atomic<int> counter{0};
    static const unsigned run = std::random_device{}();
    FPath = std::filesystem::temp_directory_path() /
            ("gk-storage-" + std::to_string(::getpid()) + "-" + std::to_string(run) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(FPath);
  }
  ~TempFolder() {
    // Tests leave read-only files and folders behind, which some systems (Windows) do not remove.
    std::error_code ec;
    using std::filesystem::perm_options, std::filesystem::perms;
    std::filesystem::permissions(FPath, perms::owner_all, perm_options::add, ec);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FPath, ec))
      std::filesystem::permissions(entry.path(), perms::owner_all, perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing '/'.
  std::string Path() const { return FPath.string() + "/"; }
  // A name in the folder, joined with '/' as the host joins paths.
  std::string operator/(const std::string& name) const { return Path() + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(FPath / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(FPath / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(FPath / name); }
  // Names in the folder, hidden ones included.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(FPath), {}));
  }

 private:
  std::filesystem::path FPath;
};

}  // namespace gk::testing
