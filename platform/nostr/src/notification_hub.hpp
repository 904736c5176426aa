#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "fenwold/platform/nostr/notification.hpp"
#include "wake_signal.hpp"

namespace fenwold::platform::nostr {

namespace detail {

// The latest event ids a reader was given, oldest first.
class RecentEventIds {
 public:
  // False when `id` is among the remembered ones; else remembers it,
  // forgetting the oldest beyond remembered_event_ids.
  bool remember(const EventId& id);

 private:
  std::deque<EventId> order_;
  std::set<EventId> ids_;
};

struct ReceiverQueue {
  ReceiverQueue(boost::asio::any_io_executor executor, std::optional<std::string> subscription_in)
      : subscription(std::move(subscription_in)), wake(executor) {}

  // Whether the notification is for this reader; a copy of a recent event
  // of its subscription is not.
  bool takes(const Notification& notification);

  std::optional<std::string> subscription;  // a reader of this one only
  RecentEventIds recent;                    // for a reader of one subscription
  std::deque<Notification> items;
  std::size_t bytes = 0;  // the approximate size of the events in `items`
  std::size_t lost = 0;   // dropped since the receiver last heard of it
  bool closed = false;
  WakeSignal wake;
};

}  // namespace detail

// The sending side of the notification stream: a broadcast to every live
// receiver, each holding at most `capacity` notifications and events of at
// most `byte_capacity` bytes together.
class NotificationHub {
 public:
  static constexpr std::size_t default_capacity = 4096;
  static constexpr std::size_t default_byte_capacity = 16 * 1024 * 1024;

  NotificationHub(boost::asio::any_io_executor executor,
                  std::size_t capacity = default_capacity,
                  std::size_t byte_capacity = default_byte_capacity)
      : executor_(executor), capacity_(capacity), byte_capacity_(byte_capacity) {}

  // A receiver of every notification, or of one subscription's only.
  NotificationReceiver subscribe(std::optional<std::string> subscription = std::nullopt);
  void publish(const Notification& notification);
  // Receivers drain what they hold, then get Closed.
  void close();

 private:
  boost::asio::any_io_executor executor_;
  std::size_t capacity_;
  std::size_t byte_capacity_;
  bool closed_ = false;
  std::vector<std::weak_ptr<detail::ReceiverQueue>> receivers_;
};

}  // namespace fenwold::platform::nostr
