/*
 * Hands notifications from a hub to any number of receivers, each with its own bounded queue.
 * Publishing copies a notification into the queues that take it and wakes their receivers; a full
 * queue drops its oldest items and counts them. Receiving reports such a loss first, then the
 * queued items, and the closed state last. The hub holds queues weakly, so a queue goes away with
 * its receiver.
 */
#include "fenwold/platform/nostr/notification.hpp"

#include <chrono>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "notification_hub.hpp"

namespace fenwold::platform::nostr {

std::string NotificationReceiveError::message() const {
  if (kind_ == Kind::Closed) {
    return "notification stream closed";
  }
  return fmt::format("notification receiver fell behind and lost {} notifications",
                     lost_);
}

namespace detail {

// Returns true only for an id not currently remembered. The set and the order list hold the same
// ids, and beyond the limit the earliest is forgotten; seeing an id again does not renew its
// place.
bool RecentEventIds::remember(const EventId& id) {
  if (!ids_.insert(id).second) {
    return false;
  }
  order_.push_back(id);
  if (order_.size() > remembered_event_ids) {
    ids_.erase(order_.front());
    order_.pop_front();
  }
  return true;
}

namespace {

// The subscription a notification belongs to; none for OK, NOTICE and the
// shutdown.
const std::string* subscription_of(const Notification& notification) {
  if (const auto* event = std::get_if<EventNotification>(&notification)) {
    return &event->subscription_id.text();
  }
  const auto* relay_message = std::get_if<MessageNotification>(&notification);
  if (relay_message == nullptr) {
    return nullptr;
  }
  if (const auto* eose = std::get_if<EoseMessage>(&relay_message->message)) {
    return &eose->subscription_id;
  }
  if (const auto* closed = std::get_if<ClosedMessage>(&relay_message->message)) {
    return &closed->subscription_id;
  }
  return nullptr;
}

// Only events have a size, so other notifications are bounded by the item count alone. The result
// must be equal when an item is added and removed, or the queue's byte total would drift.
std::size_t size_of(const Notification& notification) {
  const auto* event = std::get_if<EventNotification>(&notification);
  return event ? approximate_size(event->event) : 0;
}

}  // namespace

// Without a subscription everything passes, repeats included. With one, an event passes once even
// if several relays send it. The call records the event id, so it must be made just once per
// notification, and only after the subscription has matched.
bool ReceiverQueue::takes(const Notification& notification) {
  if (!subscription || std::holds_alternative<ShutdownNotification>(notification)) {
    return true;
  }
  const std::string* of = subscription_of(notification);
  if (of == nullptr || *of != *subscription) {
    return false;
  }
  const auto* event = std::get_if<EventNotification>(&notification);
  return event == nullptr || recent.remember(event->event.id);
}

}  // namespace detail

NotificationReceiver::NotificationReceiver(
    std::shared_ptr<detail::ReceiverQueue> queue)
    : queue_(std::move(queue)) {}

boost::asio::awaitable<std::expected<Notification, NotificationReceiveError>>
NotificationReceiver::receive() {
  // The queue is held by this frame so the receiver may move while waiting.
  const std::shared_ptr<detail::ReceiverQueue> queue = queue_;
  for (;;) {
    if (queue->lost > 0) {
      const std::size_t lost = queue->lost;
      // Reset before returning, so a loss is reported once and the next call goes on with the
      // items that survived.
      queue->lost = 0;
      co_return std::unexpected(NotificationReceiveError::lagged(lost));
    }
    if (!queue->items.empty()) {
      Notification next = std::move(queue->items.front());
      queue->items.pop_front();
      // Measured on the moved-to value, since the element at the front has already been emptied
      // and popped.
      queue->bytes -= detail::size_of(next);
      co_return next;
    }
    if (queue->closed) {
      co_return std::unexpected(NotificationReceiveError::closed());
    }
    // There is no deadline; after a wake-up the loop checks the state again from the top.
    co_await queue->wake.wait_until(std::chrono::steady_clock::time_point::max());
  }
}

NotificationReceiver NotificationHub::subscribe(std::optional<std::string> subscription) {
  auto queue = std::make_shared<detail::ReceiverQueue>(executor_, std::move(subscription));
  // Subscribing after the hub has closed gives a receiver that reports closure at once instead of
  // waiting forever.
  queue->closed = closed_;
  receivers_.push_back(queue);
  return NotificationReceiver(std::move(queue));
}

void NotificationHub::publish(const Notification& notification) {
  if (closed_) {
    return;
  }
  std::erase_if(receivers_, [](const auto& weak) { return weak.expired(); });
  const std::size_t size = detail::size_of(notification);
  for (const auto& weak : receivers_) {
    const auto queue = weak.lock();
    if (!queue->takes(notification)) {
      continue;
    }
    // With a byte capacity of 100, items of 60 and 30 queued and 50 arriving, the 60 is dropped
    // and 30 + 50 fits. An item larger than the capacity empties the queue and is still added.
    while (!queue->items.empty() &&
           (queue->items.size() >= capacity_ || queue->bytes + size > byte_capacity_)) {
      queue->bytes -= detail::size_of(queue->items.front());
      queue->items.pop_front();
      ++queue->lost;
    }
    queue->bytes += size;
    queue->items.push_back(notification);
    queue->wake.notify();
  }
}

// Items already queued can still be received afterwards. Later calls to publish do nothing, so a
// shutdown notification has to be published before this.
void NotificationHub::close() {
  closed_ = true;
  for (const auto& weak : receivers_) {
    if (const auto queue = weak.lock()) {
      queue->closed = true;
      queue->wake.notify();
    }
  }
  receivers_.clear();
}

}  // namespace fenwold::platform::nostr
