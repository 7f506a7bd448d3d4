#pragma once
// A Time Protocol server on 127.0.0.1 for tests: it runs in its own thread,
// so a client may block on the test's thread meanwhile.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TimeServerStub {
 public:
  // What each connection gets: the chunks, gapMs apart, then a close, or
  // silence until the server stops when hold is set.
  struct Script {
    std::vector<std::string> chunks;
    int gapMs = 0;
    bool hold = false;
  };

  explicit TimeServerStub(Script script) : script_(std::move(script)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 8);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~TimeServerStub() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
  }
  TimeServerStub(const TimeServerStub&) = delete;
  TimeServerStub& operator=(const TimeServerStub&) = delete;

  std::uint16_t port() const { return port_; }
  int connections() const { return connections_; }

  // The four bytes of a count, big-endian.
  static std::string Raw(std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  }
  // A port on 127.0.0.1 where nobody listens.
  static std::uint16_t ClosedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(listen_, nullptr, nullptr);
      if (c < 0) continue;
      ++connections_;
      for (size_t i = 0; i < script_.chunks.size() && !stop_; ++i) {
        if (i > 0) Sleep(script_.gapMs);
        const std::string& chunk = script_.chunks[i];
        (void)::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      }
      while (script_.hold && !stop_) Sleep(10);
      ::close(c);
    }
  }
  void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  Script script_;
  int listen_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// The ways a query can fail: each with its host and what the server does
// (none: nobody listens on the port).
struct TimeFailureCase {
  const char* name;
  std::string host;
  std::optional<TimeServerStub::Script> script;
};

inline std::vector<TimeFailureCase> TimeFailureCases() {
  return {
      {"three bytes then close", "127.0.0.1", TimeServerStub::Script{{std::string("\xE0\x00\x01", 3)}}},
      {"silence", "127.0.0.1", TimeServerStub::Script{{}, 0, true}},
      {"closed port", "127.0.0.1", std::nullopt},
      {"unknown host", "no-such-time-server.invalid", std::nullopt},
  };
}

}  // namespace testsupport
