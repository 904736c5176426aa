#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace fenwold::platform::http::testing {

// A peer on 127.0.0.1 that takes connections one after another, until it is
// destroyed, and hands each socket to `answer`. It then waits for the client
// to close before closing its end, so the client sees what was sent and the
// close as sent, never a reset.
class ScriptedPeer {
 public:
  using Answer = std::function<void(int connection)>;

  explicit ScriptedPeer(Answer answer) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, answer = std::move(answer)] { serve(answer); });
  }
  ~ScriptedPeer() {
    // Wakes the accept that waits for a next connection.
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::uint16_t port() const { return port_; }

  // Reads up to the end of the request's head; the body of a request, if
  // any, is left to the drain after the answer.
  static void read_head(int connection) {
    std::string head;
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::read(connection, chunk, sizeof chunk);
      if (got <= 0) return;
      head.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Writes all of `bytes`; false once the client has gone.
  static bool send_all(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

 private:
  void serve(const Answer& answer) {
    for (;;) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      answer(connection);
      char chunk[4096];
      while (::read(connection, chunk, sizeof chunk) > 0) {
      }
      ::close(connection);
    }
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// Fixed bytes in answer to the request; with `then_close`, the peer ends its
// side of the connection after them, else it holds the connection open.
inline ScriptedPeer::Answer reply_with(std::string bytes, bool then_close) {
  return [bytes = std::move(bytes), then_close](int connection) {
    ScriptedPeer::read_head(connection);
    ScriptedPeer::send_all(connection, bytes);
    if (then_close) ::shutdown(connection, SHUT_WR);
  };
}

// `head` in answer to the request, then `unit` over and over for as long as
// the client reads: a reply that never ends, however fast it is read.
inline ScriptedPeer::Answer reply_endlessly(std::string head, std::string unit) {
  return [head = std::move(head), unit = std::move(unit)](int connection) {
    ScriptedPeer::read_head(connection);
    if (!ScriptedPeer::send_all(connection, head)) return;
    while (ScriptedPeer::send_all(connection, unit)) {
    }
  };
}

}  // namespace fenwold::platform::http::testing
