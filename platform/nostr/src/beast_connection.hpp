/*
 * Carries whole text messages over a Beast WebSocket stream of either layering, turning error
 * codes into readable reasons. It performs no handshake, so the stream must be open before the
 * first read or write.
 */
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "websocket_connection.hpp"
#include "websocket_steps.hpp"

namespace fenwold::platform::nostr::websocket_steps {

template <class Stream>
class BeastConnection final : public WebSocketConnection {
 public:
  explicit BeastConnection(std::unique_ptr<boost::beast::websocket::stream<Stream>> socket)
      : socket_(std::move(socket)) {}

  boost::asio::awaitable<std::expected<std::string, std::string>> read() override {
    // A binary message is dropped along with its buffer and the wait starts again, so the caller
    // sees only text or an error.
    for (;;) {
      boost::beast::flat_buffer buffer;
      boost::system::error_code error;
      co_await socket_->async_read(buffer, redirect(error));
      if (error) {
        co_return std::unexpected(failure("read failed", error));
      }
      // Relays speak NIP-01 in text frames; anything else carries nothing.
      if (socket_->got_text()) {
        co_return boost::beast::buffers_to_string(buffer.data());
      }
    }
  }

  boost::asio::awaitable<std::expected<void, std::string>> write(
      std::string_view text) override {
    socket_->text(true);
    boost::system::error_code error;
    // The buffer only points at `text`, so those characters must stay alive until this await ends.
    // Beast allows one write in progress at a time.
    co_await socket_->async_write(boost::asio::buffer(text.data(), text.size()),
                                  redirect(error));
    if (error) {
      co_return std::unexpected(failure("write failed", error));
    }
    co_return std::expected<void, std::string>{};
  }

  void abort() override {
    boost::system::error_code ignored;
    // Closes the TCP socket directly, with no WebSocket closing handshake to wait for; a read or
    // write still pending then ends with an error.
    boost::beast::get_lowest_layer(*socket_).socket().close(ignored);
  }

 private:
  std::unique_ptr<boost::beast::websocket::stream<Stream>> socket_;
};

}  // namespace fenwold::platform::nostr::websocket_steps
