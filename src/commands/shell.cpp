// OpenHTTP and Exec: a movie opens a web page in the default browser, or has the shell open a
// program, document, folder or address with its default action.
#include "bridge/txml.h"
#include "commands/handlers.h"
#include "commands/browser_command.h"
#include "forms/application.h"
#include "host/host.h"
#include "seam/platform.h"

namespace gk {
namespace {

constexpr char kOutOfMemoryMessage[] = "内存不足，无法浏览网页。";
constexpr char kOpenFailedMessage[] = "打开网页失败！";

}  // namespace

std::string BrowserProgram(std::string_view command) {
  std::size_t open = command.find('"');
  if (open == std::string_view::npos) return std::string(command);
  std::string_view rest = command.substr(open + 1);
  std::size_t close = rest.find('"');
  return std::string(close == std::string_view::npos ? rest : rest.substr(0, close));
}

std::optional<Reply> DoOpenHTTP(CommandContext& context, const Arguments& args) {
  const std::string& url = args.Text(0);
  Platform& platform = context.platform;
  const std::string program = BrowserProgram(platform.BrowserCommand());
  const int result = program.empty() ? platform.ShellExecuteFile(url, "", ShellShow::Maximized)
                                     : platform.ShellExecuteFile(program, url, ShellShow::Maximized);
  if (result > 32) return std::nullopt;
  platform.ShowMessageBox(result == 0 ? kOutOfMemoryMessage : kOpenFailedMessage, context.host.Application().Title());
  return std::nullopt;
}

std::optional<Reply> DoExec(CommandContext& context, const Arguments& args) {
  const std::string& file = args.Text(0);
  if (!file.empty()) context.platform.ShellExecuteFile(file, "", ShellShow::Show);  // the outcome is not reported
  return std::nullopt;
}

}  // namespace gk
