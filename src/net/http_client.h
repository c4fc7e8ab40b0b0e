#pragma once
// An HTTP client for the download threads and HTTPGet, on the system's HTTP library (libcurl,
// or WinHTTP on Windows: http_client_curl.cpp, http_client_winhttp.cpp). One client runs one
// request at a time on the thread that calls it; another thread may close it (Disconnect), which
// makes the request in progress fail at once. Redirects are not followed, and every status
// outside 2xx is a failure, as is every network error: all reported as HttpError.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gk {

class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpTimeouts {
  std::chrono::milliseconds connect{10000};
  // The whole request, from connecting to the last byte; zero means no limit.
  std::chrono::milliseconds total{0};
  // The request fails when no body byte arrives for this long; zero means no limit.
  std::chrono::milliseconds stall{0};
};

// What a successful (2xx) response says about its body, before the body arrives.
struct HttpResponseHead {
  int status = 0;
  std::int64_t contentLength = -1;  // -1: no Content-Length, or not a number that fits
  std::optional<std::string> contentRange;
};

// A body receiver's answer to each piece of the body.
enum class BodyFlow {
  Continue,  // keep reading
  Enough,    // the receiver has what it wants: end the request as a success
  Reject,    // end the request as a failure
};

class HttpClient {
 public:
  using HeadCheck = std::function<bool(const HttpResponseHead& head)>;
  using BodySink = std::function<BodyFlow(std::string_view piece)>;

  explicit HttpClient(HttpTimeouts timeouts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // HEAD request; gives back the response's content length (-1 when there is none).
  std::int64_t Head(const std::string& url);

  // GET request, with an optional "Range: bytes=first-last" (both inclusive). check sees the
  // response head of a 2xx answer before any of the body (false fails the request); sink gets
  // the body piece by piece.
  void Get(const std::string& url, std::optional<std::pair<std::int64_t, std::int64_t>> range, const HeadCheck& check,
           const BodySink& sink);

  // GET request answering the whole body as bytes. A body longer than limit bytes fails the
  // request (HttpError) as soon as that is known: from its Content-Length before any of it is
  // read, or once more than limit bytes have arrived.
  std::string GetBody(const std::string& url, std::size_t limit);

  // Closes the client from any thread: the request in progress fails at once, and so does
  // every later one. Connections are never kept between requests, so there is nothing else
  // to close.
  void Disconnect();

 private:
  // The library's own state, defined by the file of each library.
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

// The value of a Content-Length header as a number, or -1 when it is not a number that fits.
std::int64_t ParseContentLength(std::string_view text);

}  // namespace gk
