#include "websocket_connection.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <fmt/format.h>

namespace fenwold::platform::nostr {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

auto redirect(boost::system::error_code& error) {
  return asio::redirect_error(asio::use_awaitable, error);
}

std::string failure(std::string_view step, const boost::system::error_code& error) {
  return fmt::format("{}: {}", step, error.message());
}

template <class Stream>
class BeastConnection final : public WebSocketConnection {
 public:
  explicit BeastConnection(std::unique_ptr<websocket::stream<Stream>> socket)
      : socket_(std::move(socket)) {}

  asio::awaitable<std::expected<std::string, std::string>> read() override {
    for (;;) {
      beast::flat_buffer buffer;
      boost::system::error_code error;
      co_await socket_->async_read(buffer, redirect(error));
      if (error) {
        co_return std::unexpected(failure("read failed", error));
      }
      // Relays speak NIP-01 in text frames; anything else carries nothing.
      if (socket_->got_text()) {
        co_return beast::buffers_to_string(buffer.data());
      }
    }
  }

  asio::awaitable<std::expected<void, std::string>> write(
      std::string_view text) override {
    socket_->text(true);
    boost::system::error_code error;
    co_await socket_->async_write(asio::buffer(text.data(), text.size()),
                                  redirect(error));
    if (error) {
      co_return std::unexpected(failure("write failed", error));
    }
    co_return std::expected<void, std::string>{};
  }

  void abort() override {
    boost::system::error_code ignored;
    beast::get_lowest_layer(*socket_).socket().close(ignored);
  }

 private:
  std::unique_ptr<websocket::stream<Stream>> socket_;
};

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

asio::awaitable<std::expected<void, std::string>> connect_tcp(
    beast::tcp_stream& stream, const RelayUrl& url) {
  const auto executor = co_await asio::this_coro::executor;
  tcp::resolver resolver(executor);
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

template <class Socket>
asio::awaitable<std::expected<void, std::string>> upgrade(Socket& socket,
                                                          const RelayUrl& url) {
  boost::system::error_code error;
  co_await socket.async_handshake(url.host_header(), url.target(), redirect(error));
  if (error) {
    co_return std::unexpected(failure("WebSocket handshake failed", error));
  }
  beast::get_lowest_layer(socket).expires_never();
  socket.set_option(
      websocket::stream_base::timeout::suggested(beast::role_type::client));
  co_return std::expected<void, std::string>{};
}

asio::awaitable<std::expected<std::unique_ptr<WebSocketConnection>, std::string>>
open_plain(const RelayUrl& url, std::chrono::steady_clock::duration timeout) {
  const auto executor = co_await asio::this_coro::executor;
  auto socket = std::make_unique<PlainSocket>(executor);
  beast::get_lowest_layer(*socket).expires_after(timeout);
  if (auto connected = co_await connect_tcp(beast::get_lowest_layer(*socket), url);
      !connected) {
    co_return std::unexpected(connected.error());
  }
  if (auto upgraded = co_await upgrade(*socket, url); !upgraded) {
    co_return std::unexpected(upgraded.error());
  }
  co_return std::make_unique<BeastConnection<beast::tcp_stream>>(std::move(socket));
}

asio::awaitable<std::expected<std::unique_ptr<WebSocketConnection>, std::string>>
open_tls(const RelayUrl& url, asio::ssl::context& tls,
         std::chrono::steady_clock::duration timeout) {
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
    tls_stream.set_verify_callback(asio::ssl::host_name_verification(url.host()),
                                   error);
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
  co_return std::make_unique<BeastConnection<beast::ssl_stream<beast::tcp_stream>>>(
      std::move(socket));
}

}  // namespace

asio::awaitable<std::expected<std::unique_ptr<WebSocketConnection>, std::string>>
open_websocket(const RelayUrl& url, asio::ssl::context* tls,
               std::chrono::steady_clock::duration timeout) {
  if (url.secure()) {
    if (tls == nullptr) {
      co_return std::unexpected("no TLS context for a wss relay");
    }
    co_return co_await open_tls(url, *tls, timeout);
  }
  co_return co_await open_plain(url, timeout);
}

}  // namespace fenwold::platform::nostr
