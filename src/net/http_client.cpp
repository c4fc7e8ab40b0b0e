// The parts of the HTTP client that do not depend on the HTTP library: the whole-body request
// on top of Get, and the reading of a Content-Length header.
#include "net/http_client.h"

#include <algorithm>
#include <charconv>

namespace gk {

std::int64_t ParseContentLength(std::string_view text) {
  std::int64_t value = -1;
  if (text.empty() || text.front() < '0' || text.front() > '9') return -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

std::string HttpClient::GetBody(const std::string& url, std::size_t limit) {
  std::string body;
  auto check = [&body, limit](const HttpResponseHead& head) {
    if (head.contentLength < 0) return true;
    if (static_cast<std::uint64_t>(head.contentLength) > limit) return false;
    body.reserve(static_cast<std::size_t>(head.contentLength));  // one buffer of the right size
    return true;
  };
  auto sink = [&body, limit](std::string_view piece) {
    if (piece.size() > limit - body.size()) return BodyFlow::Reject;
    if (body.size() + piece.size() > body.capacity())  // growing, but never beyond the limit
      body.reserve(std::min(limit, std::max(body.size() + piece.size(), 2 * body.capacity())));
    body.append(piece);
    return BodyFlow::Continue;
  };
  Get(url, std::nullopt, check, sink);
  return body;
}

}  // namespace gk
