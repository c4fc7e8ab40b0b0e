/*
 * Sends HTTPGet requests through the fixture's Call and compares the reply text, with local
 * servers playing the web. Each test registers its routes on the fixture's server, starts it, and
 * only then builds URLs and sends requests. The reply falls into one of three forms: an escaped
 * string, <undefined/> when there is no usable body, or no reply at all when the argument count is
 * wrong. Counters in the handlers prove that a page was not fetched, which the reply alone could
 * not show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>

#include "net_fixture.h"
#include "util/text.h"

namespace gk::test {
namespace {

using HttpGetTest = NetTest;

TEST_F(HttpGetTest, AnswersTheBodyAsEscapedTextOrUndefined) {
  // Atomic because httplib runs handlers on the server's threads while the test body reads the
  // count.
  std::atomic<int> targetFetched{0};
  SilentServer silent;
  server.server.Get("/hello",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
  server.server.Get("/empty",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
  // The error pages carry a body, so <undefined/> for them must come from the status and not from
  // an empty text.
  server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  server.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/target"); });
  server.server.Get("/target", [&](const httplib::Request&, httplib::Response& res) {
    ++targetFetched;
    res.set_content("target", "text/plain");
  });
  server.server.Get("/markup", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<a href=\"x\">Tom & Jerry</a>", "text/html");
  });
  // "Hello" in Chinese, in GBK, though the server claims UTF-8: the bytes are read in the ANSI code page.
  server.server.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
    // Two GBK characters in four bytes; the expected reply holds the same two in six bytes of
    // UTF-8. Read by the announced charset, these bytes would not be valid text.
    res.set_content("\xC4\xE3\xBA\xC3", "text/plain; charset=utf-8");
  });
  server.server.Get("/server-error", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  server.Start();

  struct Case {
    std::string url;
    std::string reply;
  };
  // An empty page and a failed fetch give the same reply, so a caller cannot tell them apart.
  const Case cases[] = {
      {server.Url("/hello"), "<string>hello</string>"},
      {server.Url("/empty"), "<undefined/>"},
      {server.Url("/missing"), "<undefined/>"},
      {server.Url("/moved"), "<undefined/>"},
      {server.Url("/markup"), "<string>&lt;a href=\"x\"&gt;Tom &amp; Jerry&lt;/a&gt;</string>"},
      {server.Url("/gbk"), "<string>\xE4\xBD\xA0\xE5\xA5\xBD</string>"},
      {server.Url("/server-error"), "<undefined/>"},
      {"http://127.0.0.1:1/refused", "<undefined/>"},
      {silent.Url("/never-answers"), "<undefined/>"},
      {"file:///etc/hostname", "<undefined/>"},  // only the web is fetched
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(Invoke("HTTPGet", {Str(c.url)})), c.reply) << c.url;
  }
  // No case asks for /target itself, so a count above zero could only come from following /moved.
  EXPECT_EQ(targetFetched, 0);  // redirects are not followed
}

// Bodies up to the limit are answered; a longer one answers <undefined/>, whether its length is
// announced or not, and an endless one ends there too instead of growing until the time-out.
TEST_F(HttpGetTest, ABodyLongerThanTheLimitAnswersUndefined) {
  constexpr std::size_t kLimit = 1000;
  host->NetSettings().getBodyLimit = kLimit;
  host->NetSettings().get.total = {};  // only the limit can end the endless body
  // Chunked, so no Content-Length announces the size.
  auto chunked = [](std::size_t size) {
    // Size is captured by value twice: the handler outlives the call that made it, and httplib
    // runs the provider after the handler has returned.
    return [size](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [size](std::size_t offset, httplib::DataSink& sink) {
        // Offset is the number of body bytes sent so far. For 1001 bytes the provider sends ten
        // pieces of 100 and one of 1, then is called at offset 1001 and ends the body.
        if (offset >= size) {
          sink.done();
          return true;
        }
        // The check above keeps size - offset from wrapping below zero.
        std::string piece(std::min<std::size_t>(100, size - offset), 'c');
        return sink.write(piece.data(), piece.size());
      });
    };
  };
  server.server.Get("/fits", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(kLimit, 'a'), "text/plain");
  });
  server.server.Get("/one-more", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(kLimit + 1, 'a'), "text/plain");
  });
  server.server.Get("/fits-chunked", chunked(kLimit));
  server.server.Get("/one-more-chunked", chunked(kLimit + 1));
  server.server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
      std::string piece(4096, 'e');
      // Never calls done, so the body ends only when the client hangs up and the write fails, or
      // when release is set. Returning false makes httplib drop the connection.
      return !release && sink.write(piece.data(), piece.size());
    });
  });
  server.Start();

  struct Case {
    const char* path;
    std::optional<std::string> reply;
  };
  const Case cases[] = {
      {"/fits", "<string>" + std::string(kLimit, 'a') + "</string>"},
      {"/one-more", "<undefined/>"},
      {"/fits-chunked", "<string>" + std::string(kLimit, 'c') + "</string>"},
      {"/one-more-chunked", "<undefined/>"},
      {"/endless", "<undefined/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(Invoke("HTTPGet", {Str(server.Url(c.path))})), c.reply) << c.path;
}

// A wrong count gives no reply, which is different from the <undefined/> of a failed fetch.
TEST_F(HttpGetTest, WrongArgumentCountsFetchNothingAndAnswerNothing) {
  std::atomic<int> fetched{0};
  server.server.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
    ++fetched;
    res.set_content("hello", "text/plain");
  });
  server.Start();
  EXPECT_EQ(Call(Invoke("HTTPGet")), std::nullopt);
  // The first argument is a working URL, so only the extra argument can keep the page from being
  // fetched.
  EXPECT_EQ(Call(Invoke("HTTPGet", {Str(server.Url("/hello")), Str("x")})), std::nullopt);
  EXPECT_EQ(fetched, 0);
}

}  // namespace
}  // namespace gk::test
