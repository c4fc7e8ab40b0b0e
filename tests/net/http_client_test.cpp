/*
 * Runs the HTTP client against a server on the same machine, covering disconnects, lengths,
 * ranges, refusals, size limits and time limits. The server's handlers are set up before Start,
 * and the client then reports failure by throwing HttpError. Handlers that hold a response loop
 * until an atomic flag is set, so the tests using them must release that flag before the server
 * goes away.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "loopback_server.h"

namespace gk::test {
namespace {

TEST(HttpClient, ADisconnectFromAnotherThreadEndsTheRequestAtOnceAndClosesTheClient) {
  std::atomic<bool> release{false};
  std::atomic<bool> sending{false};
  LoopbackServer server;
  server.server.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
    // Promises 1 MiB but sends a single byte, so the client is left waiting in the middle of a
    // body. Returning false ends the response once the flag is set.
    res.set_content_provider(1 << 20, "application/octet-stream",
                             [&](std::size_t, std::size_t, httplib::DataSink& sink) {
                               sink.write("x", 1);
                               // Set only after the byte is written, so the disconnect comes while
                               // an answer is under way and not before the connection exists.
                               sending = true;
                               while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                               return false;
                             });
  });
  server.Start();
  // Declared after the server and so destroyed before it, also when an assertion leaves the test
  // early. The handler's loop ends only when the flag is true.
  SetOnExit releaseAtEnd{release};

  HttpClient client;  // no time-outs: only the disconnect can end the request
  // The client is declared before the future and therefore outlives it; the destructor of a future
  // from std::async waits for its thread.
  auto request = std::async(std::launch::async, [&] {
    client.Get(server.Url("/held"), std::nullopt, {}, [](std::string_view) { return BodyFlow::Continue; });
  });
  for (int i = 0; i < 5000 && !sending; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!sending) {
    // Needed before leaving: the future's destructor waits for the request, which has no time-out
    // of its own and would never return.
    client.Disconnect();
    FAIL() << "the server never began to answer";
  }
  client.Disconnect();
  // The client has no time-outs, so only the disconnect can have ended the request.
  ASSERT_EQ(request.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // get rethrows here what the request threw on its own thread.
  EXPECT_THROW(request.get(), HttpError);
  release = true;

  // The server is free to answer again by now, so the error can come only from the client having
  // been disconnected.
  EXPECT_THROW(client.Head(server.Url("/held")), HttpError);  // closed for good
}

TEST(HttpClient, HeadGivesTheContentLengthWhenThereIsOne) {
  LoopbackServer server;
  server.server.Get("/sized", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(12345, 'a'), "application/octet-stream");
  });
  server.server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
      sink.done();
      return true;
    });
  });
  server.Start();
  EXPECT_EQ(HttpClient().Head(server.Url("/sized")), 12345);
  // A chunked answer carries no length header, which Head reports as -1 and not as an error or 0.
  EXPECT_EQ(HttpClient().Head(server.Url("/chunked")), -1);
}

// One request of the client and what it must give, on every HTTP library the client is built on.
struct RequestCase {
  const char* name;
  const char* path;
  // Both ends are included: 10 to 19 is ten bytes, matching substr(10, 10) and the header bytes
  // 10-19/100.
  std::optional<std::pair<std::int64_t, std::int64_t>> range;
  bool headAccepted;                        // what the head check answers
  BodyFlow flow;                            // what the sink answers to each piece
  bool fails;                               // HttpError expected
  // Filled even when the request fails on the sink's refusal, because the sink stores a piece
  // before it answers.
  std::string body;                         // what the sink received
  std::optional<std::string> contentRange;  // as the head check saw it
};

TEST(HttpClient, FollowsNoRedirectFailsOutside2xxAndLetsTheHeadCheckAndTheSinkDecide) {
  const std::string entity = Entity(100);
  LoopbackServer server;
  server.server.Get("/entity", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(entity, "application/octet-stream");
  });
  // The target exists and would answer well, so an error with an empty body shows that the
  // redirect was not followed.
  server.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/entity"); });
  server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.Start();

  const RequestCase cases[] = {
      {"whole", "/entity", std::nullopt, true, BodyFlow::Continue, false, entity, std::nullopt},
      {"range", "/entity", std::pair{10, 19}, true, BodyFlow::Continue, false, entity.substr(10, 10),
       "bytes 10-19/100"},
      {"redirect", "/moved", std::nullopt, true, BodyFlow::Continue, true, "", std::nullopt},
      {"not found", "/missing", std::nullopt, true, BodyFlow::Continue, true, "", std::nullopt},
      {"head refused", "/entity", std::nullopt, false, BodyFlow::Continue, true, "", std::nullopt},
      {"enough", "/entity", std::nullopt, true, BodyFlow::Enough, false, entity, std::nullopt},
      {"body refused", "/entity", std::nullopt, true, BodyFlow::Reject, true, entity, std::nullopt},
  };
  // Enough and Reject both stop the transfer after the same piece, but only Reject makes the
  // request fail. A refused head fails too, and before the sink has received anything.
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<HttpResponseHead> seenHead;
    std::string body;
    auto request = [&] {
      HttpClient().Get(
          server.Url(c.path), c.range,
          [&](const HttpResponseHead& head) {
            seenHead = head;
            return c.headAccepted;
          },
          [&](std::string_view piece) {
            body.append(piece);
            return c.flow;
          });
    };
    if (c.fails) {
      EXPECT_THROW(request(), HttpError);
    } else {
      EXPECT_NO_THROW(request());
    }
    EXPECT_EQ(body, c.body);  // a small entity arrives in one piece
    // Stays empty when the request fails before the head check is asked, in which case there is no
    // range to compare.
    if (seenHead) {
      EXPECT_EQ(seenHead->contentRange, c.contentRange);
    }
  }
}

TEST(HttpClient, GetBodyRefusesABodyOverItsLimitWhetherItsLengthIsKnownOrNot) {
  const std::string entity = Entity(1000);
  LoopbackServer server;
  server.server.Get("/sized", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(entity, "application/octet-stream");
  });
  server.server.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
    // Without a length in the header the client can notice the excess only by counting what
    // arrives.
    res.set_chunked_content_provider("application/octet-stream", [&](std::size_t, httplib::DataSink& sink) {
      sink.write(entity.data(), entity.size());
      sink.done();
      return true;
    });
  });
  server.Start();
  for (const char* path : {"/sized", "/chunked"}) {
    SCOPED_TRACE(path);
    // The limit itself is still allowed: 1000 bytes pass with a limit of 1000 and fail with 999.
    EXPECT_EQ(HttpClient().GetBody(server.Url(path), 1000), entity);
    EXPECT_THROW(HttpClient().GetBody(server.Url(path), 999), HttpError);
  }
}

TEST(HttpClient, TheTotalAndStallLimitsEndARequestTheServerHolds) {
  std::atomic<bool> release{false};
  LoopbackServer server;
  server.server.Get("/one-byte-then-silence", [&](const httplib::Request&, httplib::Response& res) {
    // Announces two bytes and sends one, so the answer has begun but cannot be complete.
    res.set_content_provider(2, "application/octet-stream", [&](std::size_t, std::size_t, httplib::DataSink& sink) {
      sink.write("x", 1);
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return false;
    });
  });
  server.Start();
  SetOnExit releaseAtEnd{release};
  SilentServer silent;

  using std::chrono::milliseconds;
  // Each row sets either the total or the stall limit, never both, so that each has to end the
  // request by itself. The first two rows wait for an answer that does not begin, the last two for
  // the rest of a body.
  const struct {
    const char* name;
    std::string url;
    HttpTimeouts timeouts;
  } cases[] = {
      {"no answer, total", silent.Url("/"), {.connect = milliseconds(2000), .total = milliseconds(300)}},
      {"no answer, stall", silent.Url("/"), {.connect = milliseconds(2000), .stall = milliseconds(300)}},
      {"held body, total", server.Url("/one-byte-then-silence"), {.total = milliseconds(300)}},
      {"held body, stall", server.Url("/one-byte-then-silence"), {.stall = milliseconds(300)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(
        HttpClient(c.timeouts).Get(c.url, std::nullopt, {}, [](std::string_view) { return BodyFlow::Continue; }),
        HttpError);
  }
}

}  // namespace
}  // namespace gk::test
