#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "fenwold/platform/nostr/notification.hpp"
#include "wake_signal.hpp"

namespace fenwold::platform::nostr {

namespace detail {

struct ReceiverQueue {
  explicit ReceiverQueue(boost::asio::any_io_executor executor) : wake(executor) {}

  std::deque<Notification> items;
  std::size_t lost = 0;  // dropped since the receiver last heard of it
  bool closed = false;
  WakeSignal wake;
};

}  // namespace detail

// The sending side of the notification stream: a broadcast to every live
// receiver, each holding at most `capacity` notifications.
class NotificationHub {
 public:
  static constexpr std::size_t default_capacity = 4096;

  NotificationHub(boost::asio::any_io_executor executor,
                  std::size_t capacity = default_capacity)
      : executor_(executor), capacity_(capacity) {}

  NotificationReceiver subscribe();
  void publish(const Notification& notification);
  // Receivers drain what they hold, then get Closed.
  void close();

 private:
  boost::asio::any_io_executor executor_;
  std::size_t capacity_;
  bool closed_ = false;
  std::vector<std::weak_ptr<detail::ReceiverQueue>> receivers_;
};

}  // namespace fenwold::platform::nostr
