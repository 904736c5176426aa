#include "websocket_connection.hpp"

#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>

#include "websocket_steps.hpp"

namespace fenwold::platform::nostr {
namespace websocket_steps {

std::string failure(std::string_view step, const boost::system::error_code& error) {
  return fmt::format("{}: {}", step, error.message());
}

boost::asio::awaitable<std::expected<void, std::string>> connect_tcp(
    boost::beast::tcp_stream& stream, const RelayUrl& url) {
  const auto executor = co_await boost::asio::this_coro::executor;
  boost::asio::ip::tcp::resolver resolver(executor);
  boost::system::error_code error;
  const auto endpoints = co_await resolver.async_resolve(
      url.host(), std::to_string(url.port()), redirect(error));
  if (error) {
    co_return std::unexpected(failure("could not resolve the host", error));
  }
  co_await stream.async_connect(endpoints, redirect(error));
  if (error) {
    co_return std::unexpected(failure("could not connect", error));
  }
  co_return std::expected<void, std::string>{};
}

}  // namespace websocket_steps

boost::asio::awaitable<std::expected<std::unique_ptr<WebSocketConnection>, std::string>>
open_websocket(const RelayUrl& url, boost::asio::ssl::context* tls,
               std::chrono::steady_clock::duration timeout) {
  if (url.secure()) {
    if (tls == nullptr) {
      co_return std::unexpected("no TLS context for a wss relay");
    }
    co_return co_await websocket_steps::open_tls(url, *tls, timeout);
  }
  co_return co_await websocket_steps::open_plain(url, timeout);
}

}  // namespace fenwold::platform::nostr
