#include "fenwold/platform/nostr/notification.hpp"

#include <chrono>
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
      queue->lost = 0;
      co_return std::unexpected(NotificationReceiveError::lagged(lost));
    }
    if (!queue->items.empty()) {
      Notification next = std::move(queue->items.front());
      queue->items.pop_front();
      co_return next;
    }
    if (queue->closed) {
      co_return std::unexpected(NotificationReceiveError::closed());
    }
    co_await queue->wake.wait_until(std::chrono::steady_clock::time_point::max());
  }
}

NotificationReceiver NotificationHub::subscribe() {
  auto queue = std::make_shared<detail::ReceiverQueue>(executor_);
  queue->closed = closed_;
  receivers_.push_back(queue);
  return NotificationReceiver(std::move(queue));
}

void NotificationHub::publish(const Notification& notification) {
  if (closed_) {
    return;
  }
  std::erase_if(receivers_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : receivers_) {
    const auto queue = weak.lock();
    if (queue->items.size() >= capacity_) {
      queue->items.pop_front();
      ++queue->lost;
    }
    queue->items.push_back(notification);
    queue->wake.notify();
  }
}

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
