#pragma once

#include <memory>

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "websocket_connection.hpp"

namespace fenwold::platform::nostr::websocket_steps {

using PlainSocket = boost::beast::websocket::stream<boost::beast::tcp_stream>;
using TlsSocket =
    boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

// The open connection over an upgraded TLS socket, compiled apart from the
// TLS handshake.
std::unique_ptr<WebSocketConnection> tls_connection(std::unique_ptr<TlsSocket> socket);

}  // namespace fenwold::platform::nostr::websocket_steps
