// The HTTP client on WinHTTP, in its asynchronous mode. Each step of a request (send, receive the
// head, see what body is there, read it) completes on WinHTTP's threads, whose callback only
// queues what happened; the calling thread takes those completions in order and does the work:
// the head check, the body sink, the time-outs. A synchronous WinHTTP call blocked on a silent
// server cannot be cut short from another thread (not under Wine, at least), but this wait can:
// Disconnect wakes it, and the request's handle is closed behind it.
#include "backends/win32/win32_api.h"
#include "net/http_client.h"

#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace gk {
namespace {

using Clock = std::chrono::steady_clock;

// The most body bytes one read asks for.
constexpr DWORD kReadBufferBytes = 256 * 1024;

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// WinHTTP's errors in words, for the messages that reach the movie and the trace.
std::string DescribeError(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
      return "the operation timed out";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "cannot connect to the server";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "the connection was reset or closed";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "the server name cannot be resolved";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "the server's answer is not HTTP";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "the secure connection failed";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "the URL is not an http or https URL";
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return "the request was cancelled";
    default:
      return "WinHTTP error " + std::to_string(error);
  }
}

[[noreturn]] void FailWith(DWORD error) { throw HttpError(DescribeError(error)); }

// One step of a request, as WinHTTP's callback reported it.
struct Completion {
  DWORD status = 0;  // WINHTTP_CALLBACK_STATUS_...
  DWORD count = 0;   // bytes available, or bytes read
  DWORD error = 0;   // why the request failed, for WINHTTP_CALLBACK_STATUS_REQUEST_ERROR
};

// Where one request meets WinHTTP's threads. The request handle's context holds it alive until
// the handle's last notification, since completions, and a read into the buffer, may still come
// after the calling thread has given up on the request.
struct Exchange {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Completion> completions;
  std::vector<char> buffer = std::vector<char>(kReadBufferBytes);
};

using ExchangeRef = std::shared_ptr<Exchange>;

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength) {
  if (context == 0) return;  // the session's and the connections' handles carry no exchange
  auto* ref = reinterpret_cast<ExchangeRef*>(context);
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {  // the last notification of the request
    delete ref;
    return;
  }
  Completion completion{.status = status};
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      completion.count = *static_cast<const DWORD*>(info);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      completion.count = infoLength;
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      completion.error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
      break;
    default:
      return;
  }
  Exchange& exchange = **ref;
  {
    std::lock_guard lock(exchange.mutex);
    exchange.completions.push_back(completion);
  }
  exchange.changed.notify_all();
}

// Where a URL points, in WinHTTP's terms.
struct Target {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring object;  // path and query, without the fragment
  bool secure = false;
};

Target CrackUrl(const std::string& url) {
  std::wstring wide = Widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (wide.empty() || !::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts))
    FailWith(ERROR_WINHTTP_INVALID_URL);
  // Only the web: a movie's URL must not read local files or speak other protocols.
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
    FailWith(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  Target target;
  target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target.port = parts.nPort;
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  target.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  std::wstring_view extra(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  target.object.append(extra.substr(0, extra.find(L'#')));
  if (target.object.empty()) target.object = L"/";
  return target;
}

// A response header's value, when the response has that header.
std::optional<std::wstring> QueryHeader(HINTERNET request, DWORD which) {
  DWORD size = 0;
  ::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
    return std::nullopt;
  value.resize(size / sizeof(wchar_t));
  return value;
}

HttpResponseHead ReadHead(HINTERNET request) {
  HttpResponseHead head;
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    throw HttpError("the response has no status");
  head.status = static_cast<int>(status);
  if (auto length = QueryHeader(request, WINHTTP_QUERY_CONTENT_LENGTH))
    head.contentLength = ParseContentLength(Narrow(*length));
  if (auto range = QueryHeader(request, WINHTTP_QUERY_CONTENT_RANGE)) head.contentRange = Narrow(*range);
  return head;
}

// The connection and request handles of one request, closed however the request ends. Closing
// the request handle also ends whatever step of it is still under way.
struct RequestHandles {
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  DWORD_PTR context = 0;  // the request's exchange, as its callbacks see it
  ~RequestHandles() {
    if (request) ::WinHttpCloseHandle(request);
    if (connection) ::WinHttpCloseHandle(connection);
  }
};

void SetDword(HINTERNET handle, DWORD option, DWORD value) {
  if (!::WinHttpSetOption(handle, option, &value, sizeof value)) FailWith(::GetLastError());
}

}  // namespace

struct HttpClient::Impl {
  explicit Impl(HttpTimeouts timeouts) : FTimeouts(timeouts) {
    // No proxy, whatever the system says; the client's own thread does the waiting.
    FSession = ::WinHttpOpen(L"Glimmerkit", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (!FSession) throw HttpError("cannot make an HTTP client");
    if (::WinHttpSetStatusCallback(FSession, &OnStatus,
                                   WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                   0) == WINHTTP_INVALID_STATUS_CALLBACK) {
      ::WinHttpCloseHandle(FSession);
      throw HttpError("cannot make an HTTP client");
    }
  }
  ~Impl() { ::WinHttpCloseHandle(FSession); }

  // Runs one request; headers are extra request header lines. sink == nullptr reads no body.
  HttpResponseHead Perform(const wchar_t* verb, const std::string& url, const std::wstring& headers,
                           const HeadCheck* check, const BodySink* sink);
  void OpenRequest(const Target& target, const wchar_t* verb, RequestHandles& handles, const ExchangeRef& exchange);
  // The next step of the request, which must be `status`; fails on a request error, a time-out
  // or a Disconnect.
  Completion Await(Exchange& exchange, DWORD status);

  HttpTimeouts FTimeouts;
  HINTERNET FSession = nullptr;
  std::atomic<bool> FClosed{false};
  Clock::time_point FStarted;
  Clock::time_point FLastActivity;
  std::mutex FCurrentMutex;
  ExchangeRef FCurrent;  // the request under way, for Disconnect to wake
};

void HttpClient::Impl::OpenRequest(const Target& target, const wchar_t* verb, RequestHandles& handles,
                                   const ExchangeRef& exchange) {
  handles.connection = ::WinHttpConnect(FSession, target.host.c_str(), target.port, 0);
  if (!handles.connection) FailWith(::GetLastError());
  handles.request = ::WinHttpOpenRequest(handles.connection, verb, target.object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                         WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0);
  if (!handles.request) FailWith(::GetLastError());
  auto* ref = new ExchangeRef(exchange);  // released by the handle's last notification
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(ref);
  if (!::WinHttpSetOption(handles.request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    delete ref;
    FailWith(::GetLastError());
  }
  handles.context = context;
  SetDword(handles.request, WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER);
  // A connection is never kept for a later request, as Disconnect promises.
  SetDword(handles.request, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_KEEP_ALIVE | WINHTTP_DISABLE_COOKIES);
  // The connect limit is WinHTTP's; the total and stall limits are watched here, so WinHTTP's
  // own send and receive limits are off (0: none).
  int connectMs = static_cast<int>(FTimeouts.connect.count());
  if (!::WinHttpSetTimeouts(handles.request, connectMs, connectMs, 0, 0)) FailWith(::GetLastError());
}

Completion HttpClient::Impl::Await(Exchange& exchange, DWORD status) {
  std::unique_lock lock(exchange.mutex);
  for (;;) {
    if (FClosed.load()) throw HttpError("the client was closed");
    if (!exchange.completions.empty()) {
      Completion completion = exchange.completions.front();
      exchange.completions.pop_front();
      FLastActivity = Clock::now();
      if (completion.status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) FailWith(completion.error);
      if (completion.status != status) throw HttpError("WinHTTP reported steps out of order");
      return completion;
    }
    std::optional<Clock::time_point> until;
    const char* why = "";
    if (FTimeouts.total.count() > 0) {
      until = FStarted + FTimeouts.total;
      why = "the request took too long";
    }
    if (FTimeouts.stall.count() > 0 && (!until || FLastActivity + FTimeouts.stall < *until)) {
      until = FLastActivity + FTimeouts.stall;
      why = "the server stopped sending";
    }
    if (!until) {
      exchange.changed.wait(lock);
    } else if (exchange.changed.wait_until(lock, *until) == std::cv_status::timeout && exchange.completions.empty() &&
               !FClosed.load()) {
      throw HttpError(why);
    }
  }
}

HttpResponseHead HttpClient::Impl::Perform(const wchar_t* verb, const std::string& url, const std::wstring& headers,
                                           const HeadCheck* check, const BodySink* sink) {
  if (FClosed.load()) throw HttpError("the client is closed");
  FStarted = FLastActivity = Clock::now();
  const Target target = CrackUrl(url);
  auto exchange = std::make_shared<Exchange>();
  {
    std::lock_guard lock(FCurrentMutex);
    FCurrent = exchange;
  }
  struct Forget {  // Disconnect has nothing to wake once the request is over
    Impl& impl;
    ~Forget() {
      std::lock_guard lock(impl.FCurrentMutex);
      impl.FCurrent.reset();
    }
  } forget{*this};
  RequestHandles handles;  // closed before the exchange is forgotten
  OpenRequest(target, verb, handles, exchange);
  HINTERNET request = handles.request;

  if (!::WinHttpSendRequest(request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, handles.context))
    FailWith(::GetLastError());
  Await(*exchange, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE);
  if (!::WinHttpReceiveResponse(request, nullptr)) FailWith(::GetLastError());
  Await(*exchange, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE);

  HttpResponseHead head = ReadHead(request);
  if (head.status < 200 || head.status > 299) throw HttpError("HTTP status " + std::to_string(head.status));
  if (check && *check && !(*check)(head)) throw HttpError("the response is not the one asked for");
  if (!sink) return head;

  for (;;) {
    // Asking what is there first keeps a read from waiting to fill its whole buffer.
    if (!::WinHttpQueryDataAvailable(request, nullptr)) FailWith(::GetLastError());
    DWORD available = Await(*exchange, WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE).count;
    if (available == 0) return head;  // the end of the body
    DWORD wanted = std::min(available, kReadBufferBytes);
    if (!::WinHttpReadData(request, exchange->buffer.data(), wanted, nullptr)) FailWith(::GetLastError());
    DWORD read = Await(*exchange, WINHTTP_CALLBACK_STATUS_READ_COMPLETE).count;
    if (read == 0) return head;
    if (!*sink) continue;
    switch ((*sink)(std::string_view(exchange->buffer.data(), read))) {
      case BodyFlow::Continue:
        break;
      case BodyFlow::Enough:
        return head;
      case BodyFlow::Reject:
        throw HttpError("the body was refused");
    }
  }
}

HttpClient::HttpClient(HttpTimeouts timeouts) : FImpl(std::make_unique<Impl>(timeouts)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Disconnect() {
  FImpl->FClosed.store(true);
  std::lock_guard lock(FImpl->FCurrentMutex);
  if (!FImpl->FCurrent) return;
  // Taking the exchange's lock orders the flag before the waiting thread's next look at it.
  { std::lock_guard exchangeLock(FImpl->FCurrent->mutex); }
  FImpl->FCurrent->changed.notify_all();
}

std::int64_t HttpClient::Head(const std::string& url) {
  return FImpl->Perform(L"HEAD", url, {}, nullptr, nullptr).contentLength;
}

void HttpClient::Get(const std::string& url, std::optional<std::pair<std::int64_t, std::int64_t>> range,
                     const HeadCheck& check, const BodySink& sink) {
  std::wstring headers;
  if (range) headers = L"Range: bytes=" + std::to_wstring(range->first) + L"-" + std::to_wstring(range->second);
  FImpl->Perform(L"GET", url, headers, &check, &sink);
}

}  // namespace gk
