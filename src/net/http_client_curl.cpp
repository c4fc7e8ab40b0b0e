// The HTTP client on libcurl, driven through a multi handle so another thread can wake it.
#include "net/http_client.h"

#include "util/ascii.h"

#include <curl/curl.h>

#include <atomic>
#include <charconv>
#include <mutex>

namespace gk {
namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for network activity may last before the client looks at its stall limit.
constexpr int kPollMs = 50;
// Larger receive pieces mean fewer callbacks on fast links.
constexpr long kReceiveBufferBytes = 512 * 1024;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The value of a header line "Name: value" when the line carries that header.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':' || !StartsWithNoCase(line, name)) return std::nullopt;
  return Trimmed(line.substr(name.size() + 1));
}

int ParseStatus(std::string_view statusLine) {
  // "HTTP/1.1 206 Partial Content"
  std::size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  int status = 0;
  std::from_chars(statusLine.data() + space + 1, statusLine.data() + statusLine.size(), status);
  return status;
}

// The state of one request, shared with libcurl's callbacks.
struct Transfer {
  const HttpClient::HeadCheck* check = nullptr;
  const HttpClient::BodySink* sink = nullptr;
  HttpResponseHead head;
  bool headDone = false;
  bool enough = false;  // the sink ended the request as a success
  std::string failure;  // why a callback ended the request
  Clock::time_point lastActivity = Clock::now();

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    std::string_view line(data, size * count);
    t.lastActivity = Clock::now();
    if (StartsWithNoCase(line, "HTTP/")) {  // a new response begins (after 1xx, or the first)
      t.head = HttpResponseHead{};
      t.head.status = ParseStatus(line);
      t.headDone = false;
    } else if (auto v = HeaderValue(line, "Content-Length")) {
      t.head.contentLength = ParseContentLength(*v);
    } else if (auto r = HeaderValue(line, "Content-Range")) {
      t.head.contentRange = std::string(*r);
    } else if (Trimmed(line).empty()) {
      return t.EndOfHead() ? line.size() : 0;
    }
    return line.size();
  }

  bool EndOfHead() {
    if (head.status >= 100 && head.status < 200) return true;  // an interim answer; the real one follows
    if (head.status < 200 || head.status > 299) {
      failure = "HTTP status " + std::to_string(head.status);
      return false;
    }
    headDone = true;
    if (check && *check && !(*check)(head)) {
      failure = "the response is not the one asked for";
      return false;
    }
    return true;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    t.lastActivity = Clock::now();
    if (!t.sink || !*t.sink) return size * count;
    switch ((*t.sink)(std::string_view(data, size * count))) {
      case BodyFlow::Continue:
        return size * count;
      case BodyFlow::Enough:
        t.enough = true;
        return CURL_WRITEFUNC_ERROR;
      case BodyFlow::Reject:
        t.failure = "the body was refused";
        return CURL_WRITEFUNC_ERROR;
    }
    return CURL_WRITEFUNC_ERROR;
  }
};

}  // namespace

struct HttpClient::Impl {
  explicit Impl(HttpTimeouts timeouts) : FTimeouts(timeouts) {
    InitCurlOnce();
    FMulti = curl_multi_init();
    FEasy = curl_easy_init();
    if (!FMulti || !FEasy) {
      if (FEasy) curl_easy_cleanup(FEasy);
      if (FMulti) curl_multi_cleanup(FMulti);
      throw HttpError("cannot make an HTTP client");
    }
  }
  ~Impl() {
    curl_easy_cleanup(FEasy);
    curl_multi_cleanup(FMulti);
  }

  HttpResponseHead Perform(const std::string& url, Transfer& transfer);

  HttpTimeouts FTimeouts;
  CURLM* FMulti;  // kept for the client's life so Disconnect can always wake it
  CURL* FEasy;
  std::atomic<bool> FClosed{false};
};

HttpClient::HttpClient(HttpTimeouts timeouts) : FImpl(std::make_unique<Impl>(timeouts)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Disconnect() {
  FImpl->FClosed.store(true);
  curl_multi_wakeup(FImpl->FMulti);
}

HttpResponseHead HttpClient::Impl::Perform(const std::string& url, Transfer& transfer) {
  if (FClosed.load()) throw HttpError("the client is closed");

  curl_easy_setopt(FEasy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(FEasy, CURLOPT_NOSIGNAL, 1L);  // several clients run on several threads
  // Only the web: a movie's URL must not read local files or speak other protocols.
  curl_easy_setopt(FEasy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(FEasy, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
  curl_easy_setopt(FEasy, CURLOPT_USERAGENT, "Glimmerkit");
  curl_easy_setopt(FEasy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(FEasy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(FEasy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FTimeouts.connect.count()));
  curl_easy_setopt(FEasy, CURLOPT_TIMEOUT_MS, static_cast<long>(FTimeouts.total.count()));
  curl_easy_setopt(FEasy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(FEasy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(FEasy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(FEasy, CURLOPT_WRITEDATA, &transfer);

  CURLcode result = CURLE_OK;
  bool finished = false;
  curl_multi_add_handle(FMulti, FEasy);
  while (!finished && transfer.failure.empty()) {
    if (FClosed.load()) {
      transfer.failure = "the client was closed";
      break;
    }
    int running = 0;
    if (curl_multi_perform(FMulti, &running) != CURLM_OK) {
      transfer.failure = "the transfer broke down";
      break;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(FMulti, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        result = msg->data.result;
        finished = true;
      }
    }
    if (finished) break;
    if (FTimeouts.stall.count() > 0 && Clock::now() - transfer.lastActivity > FTimeouts.stall) {
      transfer.failure = "the server stopped sending";
      break;
    }
    curl_multi_poll(FMulti, nullptr, 0, kPollMs, nullptr);
  }
  curl_multi_remove_handle(FMulti, FEasy);

  bool endedBySink = result == CURLE_WRITE_ERROR && transfer.enough;
  if (!transfer.failure.empty()) throw HttpError(transfer.failure);
  if (result != CURLE_OK && !endedBySink) throw HttpError(curl_easy_strerror(result));
  if (!transfer.headDone) throw HttpError("the response has no status");
  return transfer.head;
}

std::int64_t HttpClient::Head(const std::string& url) {
  curl_easy_reset(FImpl->FEasy);
  curl_easy_setopt(FImpl->FEasy, CURLOPT_NOBODY, 1L);
  Transfer transfer;
  return FImpl->Perform(url, transfer).contentLength;
}

void HttpClient::Get(const std::string& url, std::optional<std::pair<std::int64_t, std::int64_t>> range,
                     const HeadCheck& check, const BodySink& sink) {
  curl_easy_reset(FImpl->FEasy);
  std::string rangeText;
  if (range) {
    rangeText = std::to_string(range->first) + "-" + std::to_string(range->second);
    curl_easy_setopt(FImpl->FEasy, CURLOPT_RANGE, rangeText.c_str());
  }
  Transfer transfer;
  transfer.check = &check;
  transfer.sink = &sink;
  FImpl->Perform(url, transfer);
}

}  // namespace gk
