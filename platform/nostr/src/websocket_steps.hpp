#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/system/error_code.hpp>

#include "fenwold/platform/nostr/relay_url.hpp"
#include "websocket_connection.hpp"

// The steps of opening a WebSocket, in source files of their own: Beast's
// stream templates are costly to compile, so the plain socket, the TLS
// handshake and the TLS reads and writes build in parallel.
namespace fenwold::platform::nostr::websocket_steps {

using Opened = std::expected<std::unique_ptr<WebSocketConnection>, std::string>;

inline auto redirect(boost::system::error_code& error) {
  return boost::asio::redirect_error(boost::asio::use_awaitable, error);
}

// "{step}: {error text}".
std::string failure(std::string_view step, const boost::system::error_code& error);

// Resolves the relay's host by `deadline` and connects `stream` to it.
boost::asio::awaitable<std::expected<void, std::string>> connect_tcp(
    boost::beast::tcp_stream& stream, const RelayUrl& url,
    std::chrono::steady_clock::time_point deadline);

boost::asio::awaitable<Opened> open_plain(const RelayUrl& url,
                                          std::chrono::steady_clock::duration timeout);

boost::asio::awaitable<Opened> open_tls(const RelayUrl& url, boost::asio::ssl::context& tls,
                                        std::chrono::steady_clock::duration timeout);

}  // namespace fenwold::platform::nostr::websocket_steps
