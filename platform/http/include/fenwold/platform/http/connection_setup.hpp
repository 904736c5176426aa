#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/system/error_code.hpp>

// Opening a client connection, plain or TLS, for the transports built on
// Beast (the HTTP POST here, the relays' WebSocket). Only those transports'
// own sources include this header: Beast is costly to compile.
namespace fenwold::platform::http::connection_setup {

using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// The step at which opening a connection stopped, with the reason; each
// transport words the failure its own way.
struct SetupFailure {
  enum class Step {
    Resolve,       // the host name gave no address
    Connect,       // no address accepted the connection
    ServerName,    // the TLS server name could not be set
    Verification,  // the certificate checks could not be set up
    Handshake,     // the TLS handshake failed (see certificate_problem)
  };
  Step step;
  boost::system::error_code error;
  // For a failed handshake: why the peer's certificate was refused, in
  // OpenSSL's words ("self-signed certificate") or, for a certificate of
  // another host, "certificate does not match host {host}"; empty when the
  // certificate was not the reason.
  std::string certificate_problem{};
};

// A TLS client context that trusts the system's certificate store, with the
// system's OpenSSL opened first; the error is why it could not be opened, or
// OpenSSL's reason.
std::expected<std::unique_ptr<boost::asio::ssl::context>, std::string> client_tls_context();

// Connects `stream` to `host` (a name, or an address with IPv6 unbracketed)
// and `port`: a name is looked up by `deadline`, and the connection is made
// within the expiry the caller set on the stream, or until the caller
// closes it. An address is used as it is, without asking the resolver.
boost::asio::awaitable<std::expected<void, SetupFailure>> connect(
    boost::beast::tcp_stream& stream, const std::string& host, std::uint16_t port,
    std::chrono::steady_clock::time_point deadline);

// The client handshake on a connected stream: the server name sent (SNI),
// the peer's certificate checked against the context's roots and `host`.
boost::asio::awaitable<std::expected<void, SetupFailure>> handshake(TlsStream& stream,
                                                                    const std::string& host);

}  // namespace fenwold::platform::http::connection_setup
