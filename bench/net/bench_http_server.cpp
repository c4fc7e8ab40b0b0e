// A local HTTP server for the network benchmarks: serves one entity of the given size, filled
// with pseudo-random bytes, at /entity.bin, with byte ranges, to as many connections as the
// fastest client opens; and texts of the same size for HTTPGet: /ascii.txt (ASCII letters) and
// /gbk.txt (Chinese characters in GBK). Prints its port, then serves until it is killed.
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

std::shared_ptr<const std::string> MakeEntity(std::size_t size) {
  auto bytes = std::make_shared<std::string>(size, '\0');
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;  // xorshift: quick, and no block looks like another
    std::memcpy(bytes->data() + i, &x, 8);
  }
  return bytes;
}

void Serve(httplib::Server& server, const std::string& path, std::shared_ptr<const std::string> bytes) {
  server.Get(path, [bytes](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(bytes->size(), "application/octet-stream",
                             [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               return sink.write(bytes->data() + offset, length);
                             });
  });
}

// A text of size bytes that repeats piece, made as it is sent.
void ServeText(httplib::Server& server, const std::string& path, std::size_t size, std::string piece) {
  server.Get(path, [size, piece](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(size, "text/plain",
                             [piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               std::string chunk(std::min<std::size_t>(length, 65536), ' ');
                               for (std::size_t i = 0; i < chunk.size(); ++i)
                                 chunk[i] = piece[(offset + i) % piece.size()];
                               return sink.write(chunk.data(), chunk.size());
                             });
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t size = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : (std::size_t{256} << 20);
  auto entity = MakeEntity(size);

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  Serve(server, "/entity.bin", entity);
  ServeText(server, "/ascii.txt", size, "The quick brown fox jumps over the lazy dog. ");
  ServeText(server, "/gbk.txt", size, "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7");  // "hello world" in Chinese, GBK
  // The library listens with a backlog of 5; sixteen connections opened at once would overflow
  // it and wait a second for the kernel's SYN retry. Keep the socket to listen on it again.
  int listening = -1;
  server.set_socket_options([&listening](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
  });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0 || ::listen(listening, 1024) != 0) return 1;
  std::cout << port << std::endl;
  server.listen_after_bind();
}
