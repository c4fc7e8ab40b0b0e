#include "util/paths.h"

#include <filesystem>
#include <system_error>

#include "util/ascii.h"
#include "util/host_context.h"
#include "util/utf8_path.h"

namespace gk {
namespace fs = std::filesystem;
namespace {

// The entry of `dir` whose name equals `name` without regard to case, or `name` itself.
std::string MatchInFolder(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (name.empty() || name == "." || name == ".." || fs::exists(dir / Utf8Path(name), ec)) return name;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = PathUtf8(it->path().filename());
    if (EqualsNoCase(candidate, name)) return candidate;
  }
  return name;
}

}  // namespace

const std::string& ExeFolder() { return HostContext::Current().ExeFolder(); }

std::string RunningExeFolder() {
  std::string exe = ExePath();
  std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string MatchExistingCase(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  if (!path.empty() && path.front() == '/') {
    out.push_back('/');
    start = 1;
  } else if (path.size() >= 3 && path[1] == ':' && path[2] == '/') {
    out.append(path.substr(0, 3));  // a drive, as the executable's folder starts on Windows
    start = 3;
  }
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string part(path.substr(start, end - start));
    out += MatchInFolder(out.empty() ? fs::path(".") : Utf8Path(out), part);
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
