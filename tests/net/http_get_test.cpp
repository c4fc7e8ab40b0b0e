/*
 * Runs the HTTPGet command through the fixture's Call and compares the complete reply with the
 * expected XML. The first test walks a table of URLs, most of them served by handlers registered
 * on the fixture's local server. The second passes wrong argument counts and uses a hit counter to
 * show that no request went out. Handlers are registered before Start, and Start comes before Url,
 * because the URL carries the port that Start binds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "net_fixture.h"
#include "platform/text.h"

namespace gk::testing {
namespace {

using HttpGetTest = NetTest;

TEST_F(HttpGetTest, AnswersTheBodyAsEscapedTextOrUndefined) {
  // Atomic because the handler runs on a server thread while the test body reads the count.
  std::atomic<int> targetFetched{0};
  // Listens as soon as it is constructed, so it needs no Start. A client connects and then gets no
  // bytes, so the call can end only when the client gives up.
  SilentServer silent;
  server.server.Get("/hello",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
  server.server.Get("/empty",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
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
  // A body alone is not enough: the 404 and 500 answers carry text and still become undefined, as
  // does an empty body with a good status. In the markup row, the quotes stay as they are while
  // the angle brackets and the ampersand are escaped.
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
  EXPECT_EQ(targetFetched, 0);  // redirects are not followed
}

TEST_F(HttpGetTest, WrongArgumentCountsFetchNothingAndAnswerNothing) {
  std::atomic<int> fetched{0};
  server.server.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
    ++fetched;
    res.set_content("hello", "text/plain");
  });
  server.Start();
  EXPECT_EQ(Call(Invoke("HTTPGet")), std::nullopt);
  // The URL itself would work, so a command that ignored the extra argument would raise the
  // counter. The missing reply, nullopt, is distinct from the undefined element that a failed
  // fetch answers.
  EXPECT_EQ(Call(Invoke("HTTPGet", {Str(server.Url("/hello")), Str("x")})), std::nullopt);
  EXPECT_EQ(fetched, 0);
}

}  // namespace
}  // namespace gk::testing
