#include "util/paths.h"

#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

#include "util/host_context.h"

namespace gk {
namespace fs = std::filesystem;
namespace {

// The entry of `dir` whose name equals `name` without regard to case, or `name` itself.
std::string MatchInFolder(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (name.empty() || name == "." || name == ".." || fs::exists(dir / name, ec)) return name;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (strcasecmp(candidate.c_str(), name.c_str()) == 0) return candidate;
  }
  return name;
}

}  // namespace

const std::string& ExeFolder() { return HostContext::Current().ExeFolder(); }

std::string RunningExeFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  std::string dir = ec ? std::string(".") : exe.parent_path().string();
  return dir.back() == '/' ? dir : dir + "/";
}

std::string ExePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string MatchExistingCase(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  if (!path.empty() && path.front() == '/') {
    out.push_back('/');
    start = 1;
  }
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string part(path.substr(start, end - start));
    out += MatchInFolder(out.empty() ? fs::path(".") : fs::path(out), part);
    if (end < path.size()) out += '/';
    start = end + 1;
  }
  return out;
}

bool HasParentStep(std::string_view relative) {
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool LooksAbsolute(std::string_view path) {
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return true;
  const bool driveLetter =
      path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return driveLetter;
}

std::string ResolveMoviePath(std::string_view relative) {
  std::string joined = ExeFolder();
  for (char c : relative) joined += (c == '\\') ? '/' : c;
  return MatchExistingCase(joined);
}

}  // namespace gk
