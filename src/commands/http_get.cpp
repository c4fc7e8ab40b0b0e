// HTTPGet: the movie fetches a URL's text and gets it back as the answer of the same call.
#include "bridge/txml.h"
#include "commands/handlers.h"
#include "host/net_settings.h"
#include "host/host.h"
#include "net/http_client.h"
#include "util/text.h"

namespace gk {
namespace {

// The body's bytes, or nothing when the request failed or the body is longer than the limit.
std::string FetchBody(const NetSettings& settings, const std::string& url) {
  try {
    HttpClient client(settings.get);
    return client.GetBody(url, settings.getBodyLimit);
  } catch (const HttpError&) {
    return {};  // the movie cannot tell a failure from an empty body
  }
}

}  // namespace

std::optional<Reply> DoHTTPGet(CommandContext& context, const Arguments& args) {
  std::string body = FetchBody(context.host.NetSettings(), args.Text(0));
  if (body.empty()) return EncodeUndefined();
  // The body is text in the ANSI code page, as servers made for the original desktop send it.
  std::string text = text::AnsiToUtf8(body);
  std::string().swap(body);  // at most two copies of the page live at once
  return EncodeString(text);
}

}  // namespace gk
