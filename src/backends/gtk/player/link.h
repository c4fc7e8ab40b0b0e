// The private link between the host and the web process that runs the player: framed messages
// over a stream socket, with synchronous calls in both directions that may nest.
//
// Both ends use the same rule: a side that waits for the reply to its own message serves every
// request that reaches it meanwhile (so a call may call back, to any depth), and keeps replies
// that arrive out of order until their caller asks for them.
#pragma once

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace gk::gtk::link {

enum class Kind : std::uint8_t {
  kHello = 1,    // web process -> host, once after connecting; body empty
  kRequest = 2,  // movie -> host: the external-interface request text
  kCall = 3,     // host -> movie: run a callback the movie registered; the invoke text
  kReply = 4,    // the answer to a kRequest or kCall with the same id
  kTrim = 5,     // host -> web process: pages have closed, give their memory back; no reply
};

// Reply bodies start with one status byte.
constexpr char kValue = 'R';    // followed by the reply text
constexpr char kNoValue = 'N';  // no reply
constexpr char kError = 'E';    // followed by an error message

struct Message {
  Kind kind = Kind::kHello;
  std::uint32_t id = 0;
  std::uint64_t page = 0;  // the web page the message is about
  std::string body;
};

class Closed : public std::runtime_error {
 public:
  Closed() : std::runtime_error("the player's web process is gone") {}
};

inline void WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Closed();
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

inline void ReadAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Closed();
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

struct Header {
  std::uint32_t size;
  std::uint8_t kind;
  std::uint8_t pad[3];
  std::uint32_t id;
  std::uint32_t pad2;
  std::uint64_t page;
};
static_assert(sizeof(Header) == 24);

inline void Write(int fd, const Message& m) {
  // One buffer, one send: a message is never interleaved with another.
  std::string buf(sizeof(Header) + m.body.size(), '\0');
  Header h{};
  h.size = static_cast<std::uint32_t>(m.body.size());
  h.kind = static_cast<std::uint8_t>(m.kind);
  h.id = m.id;
  h.page = m.page;
  std::memcpy(buf.data(), &h, sizeof h);
  std::memcpy(buf.data() + sizeof h, m.body.data(), m.body.size());
  WriteAll(fd, buf.data(), buf.size());
}

inline Message Read(int fd) {
  Header h{};
  ReadAll(fd, &h, sizeof h);
  Message m;
  m.kind = static_cast<Kind>(h.kind);
  m.id = h.id;
  m.page = h.page;
  m.body.resize(h.size);
  if (h.size > 0) ReadAll(fd, m.body.data(), h.size);
  return m;
}

// One end of the link. Not thread-safe: used from one thread (the GUI thread in the host, the
// main thread in the web process).
class Endpoint {
 public:
  // Serves a request or call that reached this end; returns the reply body (status byte first).
  using Server = std::function<std::string(const Message&)>;

  Endpoint(int fd, Server server, std::uint32_t firstId) : FFd(fd), FServer(std::move(server)), FNextId(firstId) {}

  int Fd() const { return FFd; }

  // Sends kind/page/body and blocks until its reply arrives; returns the reply body.
  std::string Transact(Kind kind, std::uint64_t page, std::string body) {
    Message m{kind, FNextId, page, std::move(body)};
    FNextId += 2;  // the two ends count in steps of two from different starts: ids never clash
    Write(FFd, m);
    const std::uint32_t id = m.id;
    while (true) {
      if (auto it = FEarly.find(id); it != FEarly.end()) {
        std::string reply = std::move(it->second);
        FEarly.erase(it);
        return reply;
      }
      Readable(kSpin);  // most replies come within it; else the read below sleeps
      Dispatch(Read(FFd));
    }
  }

  // Reads and handles one message (for the idle watch on the socket).
  void Pump() { Dispatch(Read(FFd)); }

  // Reads and handles one message, then each next one that arrives within `linger` of the
  // last, for at most `budget` in all. A movie's calls come in runs; serving the next one
  // straight from here spares a pass of the event loop through all its sources per call.
  void PumpRun(std::chrono::microseconds linger, std::chrono::microseconds budget) {
    const auto end = std::chrono::steady_clock::now() + budget;
    Pump();
    while (std::chrono::steady_clock::now() < end && Readable(linger)) Pump();
  }

  void Send(const Message& m) { Write(FFd, m); }

 private:
  // The other end's answer, or the next call of a run, mostly comes within this. A thread that
  // sleeps until it does is woken late where idle cores sleep deeply (tens of microseconds on
  // a virtual machine, each way of each call), so the wait looks without sleeping this long.
  static constexpr std::chrono::microseconds kSpin{60};

  // Waits up to `wait` for data to read; a closed socket is left to the caller's watch.
  bool Readable(std::chrono::microseconds wait) const {
    pollfd p{FFd, POLLIN, 0};
    const auto start = std::chrono::steady_clock::now();
    const auto spin = std::min(wait, kSpin);
    while (true) {
      const int n = ::poll(&p, 1, 0);
      if (n > 0) return p.revents & POLLIN;
      if (n < 0 && errno != EINTR) return false;
      if (std::chrono::steady_clock::now() - start >= spin) break;
    }
    const auto rest = std::chrono::duration_cast<std::chrono::microseconds>(wait - spin);
    if (rest.count() <= 0) return false;
    const timespec timeout{0, static_cast<long>(rest.count()) * 1000};
    while (true) {
      const int n = ::ppoll(&p, 1, &timeout, nullptr);
      if (n < 0 && errno == EINTR) continue;
      return n > 0 && (p.revents & POLLIN);
    }
  }

  void Dispatch(Message m) {
    if (m.kind == Kind::kReply) {
      FEarly[m.id] = std::move(m.body);
      return;
    }
    if (m.kind == Kind::kHello) return;
    if (m.kind == Kind::kTrim) {
      FServer(m);  // one way: nothing is answered
      return;
    }
    std::string reply;
    try {
      reply = FServer(m);
    } catch (const Closed&) {
      throw;
    } catch (const std::exception& e) {
      reply = std::string(1, kError) + e.what();
    } catch (...) {
      reply = std::string(1, kError) + "unknown error";
    }
    Write(FFd, Message{Kind::kReply, m.id, m.page, std::move(reply)});
  }

  int FFd;
  Server FServer;
  std::uint32_t FNextId;
  std::map<std::uint32_t, std::string> FEarly;
};

}  // namespace gk::gtk::link
