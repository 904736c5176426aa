#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>

#include "fenwold/platform/nostr/relay_url.hpp"

namespace fenwold::platform::nostr {

// One open WebSocket, plain or over TLS. Failures are the reasons as text.
// At most one read and one write may be outstanding at a time.
class WebSocketConnection {
 public:
  virtual ~WebSocketConnection() = default;

  // The next text message.
  virtual boost::asio::awaitable<std::expected<std::string, std::string>> read() = 0;
  virtual boost::asio::awaitable<std::expected<void, std::string>> write(
      std::string_view text) = 0;
  // Closes the socket at once, so outstanding operations end with an error.
  virtual void abort() = 0;
};

// Resolves, connects, does the TLS handshake for wss (peer certificate and
// host name checked) and the WebSocket upgrade, within `timeout` in all.
// `tls` is needed only for wss and must outlive the connection.
boost::asio::awaitable<std::expected<std::unique_ptr<WebSocketConnection>, std::string>>
open_websocket(const RelayUrl& url, boost::asio::ssl::context* tls,
               std::chrono::steady_clock::duration timeout);

}  // namespace fenwold::platform::nostr
