// HTTPDownload: the movie fetches a URL into a file under the executable's folder while it keeps
// running; progress reaches a movie function it names.
#include <charconv>

#include "bridge/txml.h"
#include "commands/download_manager.h"

namespace gk {
namespace {

// A whole number in decimal (an optional minus sign and digits), or def.
std::int32_t DecimalOr(std::string_view text, std::int32_t def) {
  std::int32_t value = 0;
  if (text.empty()) return def;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return (ec == std::errc() && end == text.data() + text.size()) ? value : def;
}

// Whether a movie's file name leaves the executable's folder through a ".." part; such a name
// could overwrite any file the user may write.
bool ClimbsOut(std::string_view saveAs) {
  std::size_t start = 0;
  while (start <= saveAs.size()) {
    std::size_t end = saveAs.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = saveAs.size();
    if (saveAs.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void TXML::DoHTTPDownload() {
  if (ArgCount() != 4) return;
  // Every argument is read before the manager exists, so a malformed one starts nothing.
  std::string url = ReadArgText(0);
  std::string saveAs = ReadArgText(1);
  std::string callBack = ReadArgText(2);
  std::int32_t blockCount = DecimalOr(ReadArgText(3), 1);
  if (callBack == "null") callBack.clear();  // the movie passed no function: no reports
  if (ClimbsOut(saveAs)) return;

  auto* manager = new TDownManager(*this);  // destroys itself when its body ends
  manager->Start(url, saveAs, callBack, blockCount);
}

}  // namespace gk
