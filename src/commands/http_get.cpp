// HTTPGet: the movie fetches a URL's text and gets it back as the answer of the same call.
#include "bridge/txml.h"
#include "commands/net_settings.h"
#include "platform/http_client.h"
#include "platform/text.h"

namespace gk {

void TXML::DoHTTPGet() {
  if (ArgCount() != 1) return;
  std::string url = ReadArgText(0);

  std::string body;
  try {
    HttpClient client(CurrentNetSettings().get);
    body = client.GetBody(url);
  } catch (const HttpError&) {
    body.clear();  // the movie cannot tell a failure from an empty body
  }

  // The body is text in the ANSI code page, as servers made for the original desktop send it.
  if (!body.empty()) {
    ReplyString(text::AnsiToUtf8(body));
  } else {
    ReplyUndefined();
  }
}

}  // namespace gk
