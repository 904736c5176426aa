#pragma once

#include <chrono>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace fenwold::platform::nostr {

// Wakes one waiting coroutine on a single-threaded executor. A wait ends at
// notify() or at its deadline; callers re-check their condition after every
// wait, and check it before waiting (a notify with nobody waiting is lost).
class WakeSignal {
 public:
  explicit WakeSignal(boost::asio::any_io_executor executor) : timer_(executor) {}

  boost::asio::awaitable<void> wait_until(
      std::chrono::steady_clock::time_point deadline) {
    timer_.expires_at(deadline);
    boost::system::error_code ignored;
    co_await timer_.async_wait(
        boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
  }

  void notify() { timer_.cancel(); }

 private:
  boost::asio::steady_timer timer_;
};

}  // namespace fenwold::platform::nostr
