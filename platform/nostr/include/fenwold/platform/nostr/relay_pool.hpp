#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "fenwold/platform/nostr/client_error.hpp"
#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/filter.hpp"
#include "fenwold/platform/nostr/notification.hpp"
#include "fenwold/platform/nostr/relay_url.hpp"
#include "fenwold/platform/nostr/subscription_id.hpp"

namespace fenwold::platform::nostr {

struct RelayOptions {
  bool read = true;   // asked by fetches and subscriptions
  bool write = true;  // sent events
};

struct RelaySendFailure {
  RelayUrl relay;
  std::string reason;  // the relay's OK message, or why no answer came
};

// What each relay open for writing made of one sent event.
struct SendOutput {
  EventId id;
  std::vector<RelayUrl> accepted;
  std::vector<RelaySendFailure> failed;
};

// How long a send waits for the relays' OK answers.
inline constexpr std::chrono::seconds send_answer_timeout{10};

// The longest relay message the pool reads; a longer one, an event of that
// size included, is dropped unread.
inline constexpr std::size_t max_relay_message_bytes = 256 * 1024;

// A pool of relay connections over WebSocket (TLS for wss), driven by
// coroutines on one single-threaded executor: every call, and every await,
// must happen on that executor. Copies are handles onto the same pool; when
// the last one goes, the connections close.
//
// Each relay reconnects after a lost connection (waiting 1 s, doubling up to
// 60 s) and repeats its long-lived subscriptions. Every event a relay sends
// has its id recomputed and its signature checked, and must match the
// filter of the request it answers; it is dropped when any of these fails.
class RelayPool {
 public:
  explicit RelayPool(boost::asio::any_io_executor executor);

  // Adds a relay, not yet connected; a URL already in the pool is left as
  // it is.
  std::expected<void, ClientError> add_relay(std::string_view url,
                                             RelayOptions options = {});
  std::vector<RelayUrl> relays() const;

  // Starts connecting every relay added so far, without waiting.
  void connect();
  // Waits until every relay is connected or `timeout` has passed.
  boost::asio::awaitable<void> wait_for_connection(
      std::chrono::steady_clock::duration timeout);
  bool is_connected(const RelayUrl& relay) const;

  // A new reader of the notification stream.
  NotificationReceiver notifications();
  // A new reader of one subscription's notifications only (see
  // NotificationReceiver).
  NotificationReceiver notifications_of(const SubscriptionId& id);

  // `report` is told, in one line, of every message or event a relay sent
  // that the pool dropped, and why (longer than the pool reads, unreadable,
  // AUTH included, not what was asked for, not verified), of every notice
  // and of every event a relay refused; nobody is told by default.
  void report_drops_to(std::function<void(const std::string&)> report);

  // `report` is told, in one line, of every attempt to reach a relay that
  // failed and of every connection lost, with its cause (a refused
  // certificate, a TLS library that could not be loaded, a refused
  // connection, a broken frame) and the wait before the next attempt;
  // nobody is told by default.
  void report_connection_failures_to(std::function<void(const std::string&)> report);

  // Both reporters hear at most one line per relay and cause a minute; the
  // next line after that says how many like it were held back.

  // Opens a long-lived subscription on every relay open for reading; its
  // events reach the notification stream. The id is generated.
  std::expected<SubscriptionId, ClientError> subscribe(Filter filter);
  std::expected<void, ClientError> subscribe_with_id(SubscriptionId id,
                                                     Filter filter);
  // Forgets the subscription and sends CLOSE on every relay.
  void unsubscribe(const SubscriptionId& id);
  // Sends the subscription `id` again on `relay` alone, now with `filter`:
  // after that relay closed it, the others still hold it. Nothing happens
  // for a relay not in the pool or not open for reading.
  void resubscribe(const RelayUrl& relay, const SubscriptionId& id, Filter filter);

  // Asks every relay open for reading for the stored events matching
  // `filter` and waits until each has sent EOSE (or CLOSED, or lost its
  // connection) or `timeout` has passed; a time-out only shortens the list.
  // The events come once each, newest first, equal times by ascending id.
  // Fails only when there is no relay to ask, or when every relay failed.
  boost::asio::awaitable<std::expected<std::vector<Event>, ClientError>>
  fetch_events(Filter filter, std::chrono::steady_clock::duration timeout);

  // Sends a signed event to every relay open for writing and waits at most
  // `timeout` for their OK answers. Refusals are outcomes, not failures.
  boost::asio::awaitable<std::expected<SendOutput, ClientError>> send_event(
      Event event,
      std::chrono::steady_clock::duration timeout = send_answer_timeout);

  // Closes every connection, publishes ShutdownNotification and closes the
  // notification stream; later calls fail with Shutdown.
  void shutdown();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace fenwold::platform::nostr
