#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include <boost/asio/awaitable.hpp>

// A watch channel of one boolean on a single-threaded executor: one
// sender, any number of receivers, each seeing the latest value. Dropping
// the sender closes the channel, which every waiting receiver sees as a
// change.
namespace ulvo::watch {

namespace detail {
struct WatchState;
}

class WatchSender {
 public:
  explicit WatchSender(std::shared_ptr<detail::WatchState> state) : state_(std::move(state)) {}
  WatchSender(WatchSender&&) noexcept = default;
  WatchSender& operator=(WatchSender&&) noexcept;
  WatchSender(const WatchSender&) = delete;
  WatchSender& operator=(const WatchSender&) = delete;
  ~WatchSender();

  // Sets the value and wakes every receiver waiting for a change.
  void send(bool value);
  // How many receivers are alive.
  long receiver_count() const;

 private:
  void close();

  std::shared_ptr<detail::WatchState> state_;
};

class WatchReceiver {
 public:
  explicit WatchReceiver(std::shared_ptr<detail::WatchState> state);
  WatchReceiver(const WatchReceiver& other);
  WatchReceiver& operator=(const WatchReceiver&) = delete;
  ~WatchReceiver();

  // The current value, read without waiting.
  bool value() const;
  // Completes when the value was sent after this receiver last looked, or
  // when the channel is closed; at once when either already happened.
  // Cancelling the wait is safe. Must run on the channel's executor.
  boost::asio::awaitable<void> changed();

 private:
  std::shared_ptr<detail::WatchState> state_;
  std::uint64_t seen_version_;
};

std::pair<WatchSender, WatchReceiver> watch_channel(bool initial);

}  // namespace ulvo::watch
