/*
 * Opens a relay connection, over TLS for wss and plainly for ws, and supplies the TCP step with
 * its error texts. Expected failures come back as text that names the step, followed by the
 * system's message.
 */
#include "websocket_connection.hpp"

#include <string>

#include <fmt/format.h>

#include "fenwold/platform/http/connection_setup.hpp"
#include "websocket_steps.hpp"

namespace fenwold::platform::nostr {
namespace websocket_steps {

std::string failure(std::string_view step, const boost::system::error_code& error) {
  return fmt::format("{}: {}", step, error.message());
}

boost::asio::awaitable<std::expected<void, std::string>> connect_tcp(
    boost::beast::tcp_stream& stream, const RelayUrl& url,
    std::chrono::steady_clock::time_point deadline) {
  using Step = http::connection_setup::SetupFailure::Step;
  // Resolving and connecting share the one deadline, so a slow lookup leaves less time to connect.
  auto connected =
      co_await http::connection_setup::connect(stream, url.host(), url.port(), deadline);
  if (!connected) {
    co_return std::unexpected(failure(connected.error().step == Step::Resolve
                                          ? "could not resolve the host"
                                          : "could not connect",
                                      connected.error().error));
  }
  co_return std::expected<void, std::string>{};
}

}  // namespace websocket_steps

boost::asio::awaitable<std::expected<std::unique_ptr<WebSocketConnection>, std::string>>
open_websocket(const RelayUrl& url, boost::asio::ssl::context* tls,
               std::chrono::steady_clock::duration timeout) {
  // A null context is refused just for wss; a ws relay can be opened without one.
  if (url.secure()) {
    if (tls == nullptr) {
      co_return std::unexpected("no TLS context for a wss relay");
    }
    co_return co_await websocket_steps::open_tls(url, *tls, timeout);
  }
  // The timeout is handed on as a duration, whereas connect_tcp takes a point in time.
  co_return co_await websocket_steps::open_plain(url, timeout);
}

}  // namespace fenwold::platform::nostr
