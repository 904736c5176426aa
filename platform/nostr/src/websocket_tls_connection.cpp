/*
 * Wraps an upgraded TLS socket in a BeastConnection, which takes over its ownership, and returns
 * it as a WebSocketConnection.
 */
#include "beast_connection.hpp"
#include "websocket_sockets.hpp"

namespace fenwold::platform::nostr::websocket_steps {

std::unique_ptr<WebSocketConnection> tls_connection(std::unique_ptr<TlsSocket> socket) {
  return std::make_unique<BeastConnection<boost::beast::ssl_stream<boost::beast::tcp_stream>>>(
      std::move(socket));
}

}  // namespace fenwold::platform::nostr::websocket_steps
