#pragma once
// HTTP servers on 127.0.0.1 for the network tests: a real cpp-httplib server on a thread of its
// own, and a socket that accepts connections but never answers.
// The socket calls are the ones POSIX and Winsock share; httplib.h brings in either's headers
// and names the socket type (socket_t).
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

namespace gk::test {

class LoopbackServer {
 public:
  LoopbackServer() {
    // Room for every block of a download and a few more, each on a connection of its own.
    server.new_task_queue = [] { return new httplib::ThreadPool(40); };
    server.set_read_timeout(1, 0);
    server.set_write_timeout(2, 0);
  }
  ~LoopbackServer() { Stop(); }

  void Start() {
    // The library listens with a backlog of 5; the sixteen blocks of a download connect at once,
    // and a full backlog would hold some of them back for the kernel's one-second SYN retry.
    socket_t listening = INVALID_SOCKET;
    server.set_socket_options([&listening](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
      listening = sock;
    });
    FPort = server.bind_to_any_port("127.0.0.1");
    if (FPort <= 0 || ::listen(listening, 128) != 0) throw std::runtime_error("cannot listen on 127.0.0.1");
    FThread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    if (!FThread.joinable()) return;
    server.stop();
    FThread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(FPort) + path; }

  httplib::Server server;

 private:
  int FPort = 0;
  std::thread FThread;
};

// Accepts connections (the kernel does, into its backlog) and never reads or answers them.
class SilentServer {
 public:
  SilentServer() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (FSocket == INVALID_SOCKET || ::bind(FSocket, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(FSocket, 16) != 0 || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    FPort = ntohs(addr.sin_port);
  }
  ~SilentServer() { httplib::detail::close_socket(FSocket); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(FPort) + path; }

 private:
  socket_t FSocket = INVALID_SOCKET;
  int FPort = 0;
};

// Sets a flag when it goes out of scope, so server handlers that wait for the flag end even when
// a test stops early.
struct SetOnExit {
  std::atomic<bool>& flag;
  ~SetOnExit() { flag = true; }
};

// Bytes of a test entity: random, so a block written at the wrong place cannot match.
inline std::string Entity(std::size_t size, unsigned seed = 7) {
  std::mt19937 gen(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
  return bytes;
}

// cpp-httplib cuts a range out of whatever a handler answers. A handler that stands for a server
// which ignores Range, or which answers a range of its own choosing, clears the parsed ranges.
inline void IgnoreRange(const httplib::Request& req) { const_cast<httplib::Request&>(req).ranges.clear(); }

}  // namespace gk::test
