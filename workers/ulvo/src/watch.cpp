/*
 * Implements a channel that holds one latest bool, with a sender that sets it and receivers that
 * can await a change. Both ends share a WatchState, where a version number tells a receiver
 * whether it has missed a send. Waiting receivers park on timers that send() and close() cancel.
 * The state has no lock, so its users must not run at the same time.
 */
#include "ulvo/watch.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace ulvo::watch {

namespace asio = boost::asio;

namespace detail {
struct WatchState {
  bool value = false;
  bool closed = false;
  std::uint64_t version = 0;  // counts sends
  long receivers = 0;
  std::vector<asio::steady_timer*> waiters;

  // cancel() only queues the completions, so no waiter leaves the list while this loop walks it.
  void wake() {
    for (asio::steady_timer* waiter : waiters) {
      waiter->cancel();
    }
  }
};
}  // namespace detail

namespace {

// Keeps a waiting timer in the list for as long as its wait lasts.
class WaiterEntry {
 public:
  WaiterEntry(detail::WatchState& state, asio::steady_timer& timer) : state_(state), timer_(timer) {
    state_.waiters.push_back(&timer_);
  }
  ~WaiterEntry() { std::erase(state_.waiters, &timer_); }
  WaiterEntry(const WaiterEntry&) = delete;
  WaiterEntry& operator=(const WaiterEntry&) = delete;

 private:
  detail::WatchState& state_;
  asio::steady_timer& timer_;
};

}  // namespace

WatchSender& WatchSender::operator=(WatchSender&& other) noexcept {
  if (this != &other) {
    // The old channel is closed before it is replaced, so its waiters are not left hanging.
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

WatchSender::~WatchSender() { close(); }

void WatchSender::close() {
  if (state_) {
    state_->closed = true;
    state_->wake();
    state_.reset();
  }
}

void WatchSender::send(bool value) {
  state_->value = value;
  // Sending the same value again still counts as a change.
  ++state_->version;
  state_->wake();
}

long WatchSender::receiver_count() const { return state_->receivers; }

WatchReceiver::WatchReceiver(std::shared_ptr<detail::WatchState> state)
    : state_(std::move(state)), seen_version_(state_->version) {
  ++state_->receivers;
}

// A copy keeps the seen version, so a send the source has not yet noticed is new to the copy too.
WatchReceiver::WatchReceiver(const WatchReceiver& other)
    : state_(other.state_), seen_version_(other.seen_version_) {
  ++state_->receivers;
}

WatchReceiver::~WatchReceiver() { --state_->receivers; }

bool WatchReceiver::value() const { return state_->value; }

asio::awaitable<void> WatchReceiver::changed() {
  const auto state = state_;
  // Sends do not queue: with version 2 and seen 0, one call returns at once and sets seen to 2. On
  // a closed channel every call returns without waiting.
  if (state->version == seen_version_ && !state->closed) {
    // The timer never expires by itself in practice; only a cancel ends the wait.
    asio::steady_timer timer(co_await asio::this_coro::executor,
                             std::chrono::steady_clock::time_point::max());
    const WaiterEntry entry(*state, timer);
    co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    // A wait given up for another one consumes nothing: the next wait sees
    // a change that came meanwhile.
    const asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
    if (cancellation.cancelled() != asio::cancellation_type::none) {
      co_return;
    }
  }
  seen_version_ = state->version;
}

std::pair<WatchSender, WatchReceiver> watch_channel(bool initial) {
  auto state = std::make_shared<detail::WatchState>();
  state->value = initial;
  WatchReceiver receiver(state);
  return {WatchSender(std::move(state)), std::move(receiver)};
}

}  // namespace ulvo::watch
