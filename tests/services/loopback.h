#pragma once
// Servers on 127.0.0.1 for the connectivity and remote-configuration tests: a cpp-httplib
// server with the answers a test sets, and raw sockets for the cases no HTTP server makes (one
// that never answers, one that hangs up at once, a port nobody listens on).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

namespace grapplore::test {

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  httplib::Server& server() { return server_; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int hits() const { return hits_.load(); }

  /// Answers `path` with a fixed status, body and headers.
  void Answer(const std::string& path, int status, std::string body = {},
              std::string contentType = "text/plain", std::string location = {}) {
    server_.Get(path, [=, this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.status = status;
      if (!location.empty()) res.set_header("Location", location);
      if (!body.empty() || status == 200) res.set_content(body, contentType.c_str());
    });
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> hits_{0};
};

/// A listening socket on 127.0.0.1. `Mode::Silent` never accepts (the kernel completes the
/// handshake, nobody ever answers); `Mode::HangUp` accepts and closes at once.
class RawServer {
 public:
  enum class Mode { Silent, HangUp };
  explicit RawServer(Mode mode) : mode_(mode) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 16);
    if (mode_ == Mode::HangUp) {
      thread_ = std::thread([this] {
        while (!stop_) {
          timeval tv{0, 50000};
          fd_set set;
          FD_ZERO(&set);
          FD_SET(fd_, &set);
          if (::select(fd_ + 1, &set, nullptr, nullptr, &tv) > 0) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) ::close(c);
          }
        }
      });
    }
  }
  ~RawServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string Url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  Mode mode_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

/// An address on 127.0.0.1 where nothing listens: the port of a socket bound and closed again.
inline std::string RefusedUrl() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port) + "/generate_204";
}

}  // namespace grapplore::test
