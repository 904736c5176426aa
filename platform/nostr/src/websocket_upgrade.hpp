/*
 * Performs the client side of the WebSocket handshake on a plain or TLS socket, then replaces the
 * opening deadline with Beast's own timeouts. A TLS socket must have finished its TLS handshake
 * first.
 */
#pragma once

#include <expected>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/stream_base.hpp>

#include "fenwold/platform/nostr/relay_url.hpp"
#include "websocket_steps.hpp"

namespace fenwold::platform::nostr::websocket_steps {

// The WebSocket upgrade on a connected socket; clears the opening deadline.
template <class Socket>
boost::asio::awaitable<std::expected<void, std::string>> upgrade(Socket& socket,
                                                                 const RelayUrl& url) {
  namespace beast = boost::beast;
  boost::system::error_code error;
  co_await socket.async_handshake(url.host_header(), url.target(), redirect(error));
  if (error) {
    co_return std::unexpected(failure("WebSocket handshake failed", error));
  }
  // Beast's WebSocket timeouts must not run beside a tcp_stream expiry, so that goes first; left
  // set, it would also cut off the open connection.
  beast::get_lowest_layer(socket).expires_never();
  socket.set_option(
      beast::websocket::stream_base::timeout::suggested(beast::role_type::client));
  co_return std::expected<void, std::string>{};
}

}  // namespace fenwold::platform::nostr::websocket_steps
