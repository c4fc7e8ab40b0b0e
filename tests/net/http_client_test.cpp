#include "net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "loopback_server.h"

namespace gk::testing {
namespace {

TEST(HttpClient, ADisconnectFromAnotherThreadEndsTheRequestAtOnceAndClosesTheClient) {
  std::atomic<bool> release{false};
  std::atomic<bool> sending{false};
  LoopbackServer server;
  server.server.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(1 << 20, "application/octet-stream",
                             [&](std::size_t, std::size_t, httplib::DataSink& sink) {
                               sink.write("x", 1);
                               sending = true;
                               while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                               return false;
                             });
  });
  server.Start();
  SetOnExit releaseAtEnd{release};

  HttpClient client;  // no time-outs: only the disconnect can end the request
  auto request = std::async(std::launch::async, [&] {
    client.Get(server.Url("/held"), std::nullopt, {}, [](std::string_view) { return BodyFlow::Continue; });
  });
  for (int i = 0; i < 5000 && !sending; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!sending) {
    client.Disconnect();
    FAIL() << "the server never began to answer";
  }
  client.Disconnect();
  // The client has no time-outs, so only the disconnect can have ended the request.
  ASSERT_EQ(request.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_THROW(request.get(), HttpError);
  release = true;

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
  EXPECT_EQ(HttpClient().Head(server.Url("/chunked")), -1);
}

}  // namespace
}  // namespace gk::testing
