#include <exception>

#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>

#include "websocket_sockets.hpp"
#include "websocket_steps.hpp"
#include "websocket_upgrade.hpp"

namespace fenwold::platform::nostr::websocket_steps {

boost::asio::awaitable<Opened> open_tls(const RelayUrl& url, boost::asio::ssl::context& tls,
                                        std::chrono::steady_clock::duration timeout) {
  namespace asio = boost::asio;
  namespace beast = boost::beast;
  const auto executor = co_await asio::this_coro::executor;
  std::unique_ptr<TlsSocket> socket;
  try {
    socket = std::make_unique<TlsSocket>(executor, tls);
  } catch (const std::exception& error) {
    co_return std::unexpected(fmt::format("could not set up TLS: {}", error.what()));
  }
  beast::get_lowest_layer(*socket).expires_after(timeout);
  if (auto connected = co_await connect_tcp(beast::get_lowest_layer(*socket), url);
      !connected) {
    co_return std::unexpected(connected.error());
  }
  auto& tls_stream = socket->next_layer();
  // SNI, so that hosts serving several names present the right certificate.
  if (SSL_set_tlsext_host_name(tls_stream.native_handle(), url.host().c_str()) != 1) {
    co_return std::unexpected("could not set the TLS server name");
  }
  boost::system::error_code error;
  tls_stream.set_verify_mode(asio::ssl::verify_peer, error);
  if (!error) {
    tls_stream.set_verify_callback(asio::ssl::host_name_verification(url.host()), error);
  }
  if (error) {
    co_return std::unexpected(failure("could not set up TLS verification", error));
  }
  co_await tls_stream.async_handshake(asio::ssl::stream_base::client, redirect(error));
  if (error) {
    co_return std::unexpected(failure("TLS handshake failed", error));
  }
  if (auto upgraded = co_await upgrade(*socket, url); !upgraded) {
    co_return std::unexpected(upgraded.error());
  }
  co_return tls_connection(std::move(socket));
}

}  // namespace fenwold::platform::nostr::websocket_steps
