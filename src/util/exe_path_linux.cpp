// Where the running executable is, on Linux.
#include <filesystem>
#include <system_error>

#include "util/paths.h"

namespace gk {

std::string ExePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

}  // namespace gk
