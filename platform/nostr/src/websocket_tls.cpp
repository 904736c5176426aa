/*
 * Opens a WebSocket over TLS in three steps: TCP connect, TLS handshake, WebSocket upgrade. The
 * order is fixed, as each step talks over the layer the one before it set up. One deadline on the
 * TCP stream covers them, and the first failure ends the coroutine with its reason as text.
 */
#include <exception>

#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>

#include "fenwold/platform/http/connection_setup.hpp"
#include "websocket_sockets.hpp"
#include "websocket_steps.hpp"
#include "websocket_upgrade.hpp"

namespace fenwold::platform::nostr::websocket_steps {
namespace {

std::string tls_failure(const http::connection_setup::SetupFailure& setup) {
  using Step = http::connection_setup::SetupFailure::Step;
  switch (setup.step) {
    case Step::ServerName:
      return "could not set the TLS server name";
    case Step::Verification:
      return failure("could not set up TLS verification", setup.error);
    default:
      // A certificate problem is reported ahead of the bare error code, as it says more about what
      // went wrong.
      if (!setup.certificate_problem.empty()) {
        return fmt::format("the relay's TLS certificate was not trusted: {}",
                           setup.certificate_problem);
      }
      return failure("TLS handshake failed", setup.error);
  }
}

}  // namespace

boost::asio::awaitable<Opened> open_tls(const RelayUrl& url, boost::asio::ssl::context& tls,
                                        std::chrono::steady_clock::duration timeout) {
  namespace asio = boost::asio;
  namespace beast = boost::beast;
  const auto executor = co_await asio::this_coro::executor;
  std::unique_ptr<TlsSocket> socket;
  // Asio creates the OpenSSL session in this constructor and throws if that fails; the exception
  // is turned into an error value like the other failures.
  try {
    socket = std::make_unique<TlsSocket>(executor, tls);
  } catch (const std::exception& error) {
    co_return std::unexpected(fmt::format("could not set up TLS: {}", error.what()));
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  beast::get_lowest_layer(*socket).expires_at(deadline);
  if (auto connected = co_await connect_tcp(beast::get_lowest_layer(*socket), url, deadline);
      !connected) {
    co_return std::unexpected(connected.error());
  }
  // next_layer() is the TLS stream beneath the WebSocket one.
  if (auto shaken = co_await http::connection_setup::handshake(socket->next_layer(), url.host());
      !shaken) {
    co_return std::unexpected(tls_failure(shaken.error()));
  }
  if (auto upgraded = co_await upgrade(*socket, url); !upgraded) {
    co_return std::unexpected(upgraded.error());
  }
  co_return tls_connection(std::move(socket));
}

}  // namespace fenwold::platform::nostr::websocket_steps
