#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#include <cstddef>
#include <filesystem>
#include <string>

namespace gk::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder itself.
  const std::filesystem::path& Dir() const { return FPath; }
  // The folder with a trailing '/'.
  std::string Path() const { return FPath.string() + "/"; }
  // A name in the folder, joined with '/' as the host joins paths.
  std::string operator/(const std::string& name) const { return Path() + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(FPath / name); }
  // Names in the folder, hidden ones included.
  std::size_t EntryCount() const;

 private:
  std::filesystem::path FPath;
};

}  // namespace gk::test
