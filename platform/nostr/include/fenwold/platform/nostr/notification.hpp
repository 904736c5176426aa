#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/relay_message.hpp"
#include "fenwold/platform/nostr/relay_url.hpp"
#include "fenwold/platform/nostr/subscription_id.hpp"

namespace fenwold::platform::nostr {

// An event of a long-lived subscription, verified before it was published.
struct EventNotification {
  RelayUrl relay;
  SubscriptionId subscription_id;
  Event event;
};

// Any other message of a relay: EOSE, OK, CLOSED or NOTICE.
struct MessageNotification {
  RelayUrl relay;
  RelayMessage message;
};

// The pool has shut down; nothing follows.
struct ShutdownNotification {};

using Notification =
    std::variant<EventNotification, MessageNotification, ShutdownNotification>;

class NotificationReceiveError {
 public:
  enum class Kind { Closed, Lagged };

  static NotificationReceiveError closed() { return {Kind::Closed, 0}; }
  static NotificationReceiveError lagged(std::size_t lost) {
    return {Kind::Lagged, lost};
  }

  Kind kind() const { return kind_; }
  // "notification stream closed" or "notification receiver fell behind and
  // lost {n} notifications".
  std::string message() const;

 private:
  NotificationReceiveError(Kind kind, std::size_t lost) : kind_(kind), lost_(lost) {}

  Kind kind_;
  std::size_t lost_;  // Lagged
};

// How many of the latest event ids a reader of one subscription remembers:
// a copy of one of them (a relay repeating itself, or a second relay
// sending the same event) takes no place in its queue.
inline constexpr std::size_t remembered_event_ids = 4096;

namespace detail {
struct ReceiverQueue;
}

// One reader of the pool's notification stream. It sees the notifications
// published after it was made, in order, until the stream closes: every
// one, or, for a reader of one subscription, only that subscription's
// events (each id once among the last remembered_event_ids), its EOSE and
// CLOSED, and the shutdown. One that falls more than the stream's capacity
// behind (in notifications or in the bytes of the events held for it)
// loses the oldest and is told so once by a Lagged error.
class NotificationReceiver {
 public:
  explicit NotificationReceiver(std::shared_ptr<detail::ReceiverQueue> queue);

  // The next notification; Closed once the stream has closed and every
  // notification before it was taken. Must be awaited on the pool's
  // executor; cancelling the wait loses nothing.
  boost::asio::awaitable<std::expected<Notification, NotificationReceiveError>>
  receive();

 private:
  std::shared_ptr<detail::ReceiverQueue> queue_;
};

}  // namespace fenwold::platform::nostr
