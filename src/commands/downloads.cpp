// HTTPDownload: the movie fetches a URL into a file under the executable's folder while it keeps
// running; progress reaches a movie function it names.
#include <charconv>

#include "bridge/txml.h"
#include "commands/handlers.h"
#include "commands/download_manager.h"
#include "host/host.h"
#include "util/paths.h"

namespace gk {
namespace {

// A whole number in decimal (an optional minus sign and digits), or def.
std::int32_t DecimalOr(std::string_view text, std::int32_t def) {
  std::int32_t value = 0;
  if (text.empty()) return def;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return (ec == std::errc() && end == text.data() + text.size()) ? value : def;
}

}  // namespace

std::optional<Reply> DoHTTPDownload(CommandContext& context, const Arguments& args) {
  // Every argument is read before the manager exists, so a malformed one starts nothing.
  std::string url = args.Text(0);
  std::string saveAs = args.Text(1);
  std::string callBack = args.Text(2);
  std::int32_t blockCount = DecimalOr(args.Text(3), 1);
  if (callBack == "null") callBack.clear();  // the movie passed no function: no reports
  // A name that steps out of the folder, or an absolute one, names no file under the folder:
  // nothing starts and nothing is reported.
  if (HasParentStep(saveAs) || LooksAbsolute(saveAs)) return std::nullopt;

  TXML& bridge = context.bridge;
  bridge.StartDownload(
      std::make_unique<TDownManager>(bridge, context.host.NetSettings(), url, saveAs, callBack, blockCount));
  return std::nullopt;
}

}  // namespace gk
