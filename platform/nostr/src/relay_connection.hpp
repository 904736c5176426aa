#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/filter.hpp"
#include "fenwold/platform/nostr/relay_message.hpp"
#include "fenwold/platform/nostr/relay_pool.hpp"
#include "fenwold/platform/nostr/relay_url.hpp"
#include "fenwold/platform/nostr/subscription_id.hpp"
#include "pool_shared.hpp"
#include "request_sinks.hpp"
#include "wake_signal.hpp"
#include "websocket_connection.hpp"

namespace fenwold::platform::nostr {

// One relay of the pool: its connection, kept up until stop(), and the
// requests on it. Requests made while it is not connected are sent when it
// connects; a failed connection attempt or a lost connection fails the
// one-shot requests that are waiting on it.
class RelayConnection : public std::enable_shared_from_this<RelayConnection> {
 public:
  static constexpr std::chrono::seconds connect_timeout{10};
  static constexpr std::chrono::seconds first_retry_delay{1};
  static constexpr std::chrono::seconds last_retry_delay{60};

  RelayConnection(RelayUrl url, RelayOptions options,
                  std::shared_ptr<PoolShared> shared);

  const RelayUrl& url() const { return url_; }
  const RelayOptions& options() const { return options_; }
  bool connected() const { return connection_ != nullptr; }

  // Starts the connection loop; does nothing when it runs already.
  void start();
  // Ends the connection loop and drops every request.
  void stop();

  // A long-lived subscription, sent again after each reconnection.
  void subscribe(const SubscriptionId& id, const Filter& filter);
  void unsubscribe(const SubscriptionId& id);

  // A one-shot request whose answers go to `slot` of `sink`.
  void begin_fetch(const SubscriptionId& id, const Filter& filter,
                   std::shared_ptr<FetchSink> sink, std::size_t slot);
  // Sends CLOSE if the request is still open.
  void end_fetch(const SubscriptionId& id);

  // Sends `event`; its OK answer goes to `slot` of `sink`.
  void begin_send(const Event& event, std::shared_ptr<SendSink> sink,
                  std::size_t slot);
  void end_send(const EventId& id, const SendSink* sink);

 private:
  struct Request {
    Filter filter;
    std::shared_ptr<FetchSink> fetch;  // none for a long-lived subscription
    std::size_t slot = 0;
  };
  struct PendingSend {
    Event event;
    std::shared_ptr<SendSink> sink;
    std::size_t slot = 0;
    bool written = false;
  };

  boost::asio::awaitable<void> run(std::shared_ptr<RelayConnection> self);
  boost::asio::awaitable<
      std::expected<std::unique_ptr<WebSocketConnection>, std::string>>
  open();
  boost::asio::awaitable<void> read_loop();
  boost::asio::awaitable<void> write_loop();
  boost::asio::awaitable<void> pause(std::chrono::steady_clock::duration delay);

  void on_connected();
  void on_connection_failed(const std::string& reason);
  void on_connection_lost(const std::string& reason);
  void handle(std::string_view text);
  void handle_event(EventMessage message);
  void handle_eose(const EoseMessage& message);
  void handle_closed(const ClosedMessage& message);
  void handle_ok(const OkMessage& message);
  void publish(RelayMessage message);
  void queue(std::string text);

  RelayUrl url_;
  RelayOptions options_;
  std::shared_ptr<PoolShared> shared_;
  bool started_ = false;
  bool stopped_ = false;
  std::unique_ptr<WebSocketConnection> connection_;  // set while connected
  std::string lost_reason_;                          // why the loops ended
  std::deque<std::string> outbox_;                   // for the open connection
  WakeSignal outbox_signal_;
  WakeSignal retry_signal_;
  std::map<std::string, Request> requests_;  // by subscription id
  std::multimap<EventId, PendingSend> sends_;
};

}  // namespace fenwold::platform::nostr
