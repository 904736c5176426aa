/*
 * Opens a WebSocket without TLS: it connects the TCP stream, upgrades it and hands the socket to a
 * BeastConnection. One deadline spans both steps, and the first step to fail ends the coroutine
 * with its reason as text.
 */
#include <memory>

#include <boost/asio/this_coro.hpp>

#include "beast_connection.hpp"
#include "websocket_sockets.hpp"
#include "websocket_steps.hpp"
#include "websocket_upgrade.hpp"

namespace fenwold::platform::nostr::websocket_steps {

boost::asio::awaitable<Opened> open_plain(const RelayUrl& url,
                                          std::chrono::steady_clock::duration timeout) {
  namespace beast = boost::beast;
  const auto executor = co_await boost::asio::this_coro::executor;
  auto socket = std::make_unique<PlainSocket>(executor);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The deadline sits on the TCP stream itself, so it also bounds the upgrade, which is given
  // none.
  beast::get_lowest_layer(*socket).expires_at(deadline);
  if (auto connected = co_await connect_tcp(beast::get_lowest_layer(*socket), url, deadline);
      !connected) {
    co_return std::unexpected(connected.error());
  }
  if (auto upgraded = co_await upgrade(*socket, url); !upgraded) {
    co_return std::unexpected(upgraded.error());
  }
  co_return std::make_unique<BeastConnection<boost::beast::tcp_stream>>(std::move(socket));
}

}  // namespace fenwold::platform::nostr::websocket_steps
