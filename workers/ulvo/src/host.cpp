/*
 * Keeps the trade listing subscriber going in a background coroutine: connect, wait for a relay,
 * run, and after a failed run sleep a back-off delay before the next round. Two watch channels tie
 * that loop to the UlvoHandle the caller gets: one carries the stop request from stop() to the
 * loop, the other tells stopped() that the loop has ended. Dropping the stop sender ends the loop
 * as well, because its waits also wake when the channel closes.
 */
#include "ulvo/host.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include "ulvo/features/trade_listing/subscriber.hpp"
#include "ulvo/log_target.hpp"

namespace ulvo {

namespace asio = boost::asio;
using features::trade_listing::state::TradeListingRuntime;
using fenwold::platform::clock::Clock;
using features::trade_listing::handlers::dvm::ExpectedOrderRequests;
using fenwold_nostr::client::FenwoldNostrClient;

struct UlvoHandle::Task {
  std::optional<watch::WatchSender> finished_sender;
  watch::WatchReceiver finished;
};

namespace {

// True when the stop signal changed (or closed) before `duration` passed.
asio::awaitable<bool> stopped_during(watch::WatchReceiver& stop,
                                     std::chrono::steady_clock::duration duration) {
  using namespace asio::experimental::awaitable_operators;
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  // The wait that loses is cancelled. Index 0 is stop.changed(), which also completes once the
  // sender is gone, so a dropped handle cuts the sleep short.
  auto first = co_await (stop.changed() || timer.async_wait(asio::as_tuple(asio::use_awaitable)));
  co_return first.index() == 0;
}

asio::awaitable<bool> stopped_while_connecting(FenwoldNostrClient& client,
                                               watch::WatchReceiver& stop) {
  using namespace asio::experimental::awaitable_operators;
  auto first = co_await (stop.changed() || client.pool().wait_for_connection(connection_wait));
  co_return first.index() == 0;
}

// The coroutine frame owns everything passed by value, but clock is only a reference, so the clock
// must outlive the loop.
asio::awaitable<void> task_loop(FenwoldNostrClient client, TradeListingRuntime runtime,
                                const Clock& clock, ExpectedOrderRequests expected,
                                watch::WatchReceiver stop) {
  fenwold_runtime::backoff::Backoff backoff{subscriber_backoff, 0};
  for (;;) {
    if (stop.value()) {
      co_return;
    }
    client.pool().connect();
    // Closing the channel leaves value() false, so after a dropped handle it is the wait, not the
    // value check, that ends the loop here.
    if (stop.value() || co_await stopped_while_connecting(client, stop)) {
      co_return;
    }
    // The run gets its own copy of the stop receiver. Each copy tracks what it has seen, so a
    // change noticed inside the run still counts as new for this loop's waits.
    auto run = co_await run_subscriber_once(client, runtime, clock, expected, stop);
    if (run) {
      backoff.attempt = 0;
    } else {
      log::error(fmt::format("Error on job request subscription: {}", run.error().message()));
    }
    if (stop.value()) {
      co_return;
    }
    // Only a failed run sleeps; after one that ended without error the loop reconnects at once.
    if (!run && co_await stopped_during(stop, backoff.next_delay(clock.now()))) {
      co_return;
    }
  }
}

}  // namespace

Ulvo Ulvo::with_trade_listing_runtime(asio::any_io_executor executor,
                                      fenwold::platform::nostr::Keys keys,
                                      TradeListingRuntime runtime, const Clock& clock) {
  FenwoldNostrClient client(std::move(executor), std::move(keys), clock);
  // What a relay sent that the pool refused, and a relay the worker cannot
  // reach or keeps losing, would otherwise only show as silence.
  client.pool().report_drops_to([](const std::string& line) { log::warn(line); });
  client.pool().report_connection_failures_to([](const std::string& line) { log::warn(line); });
  return Ulvo(std::move(client), std::move(runtime), clock);
}

asio::awaitable<std::expected<void, UlvoError>> run_subscriber_once(FenwoldNostrClient client,
                                                                    TradeListingRuntime runtime,
                                                                    const Clock& clock,
                                                                    const ExpectedOrderRequests& expected,
                                                                    watch::WatchReceiver stop) {
  co_return co_await features::trade_listing::subscriber::subscriber(
      std::move(client), std::move(runtime), clock, expected, std::move(stop));
}

namespace {

// Spawns the loop outside any coroutine frame; the task's outcome, an
// escaped exception included, only marks it finished.
UlvoHandle spawn_task_loop(asio::any_io_executor executor, Ulvo ulvo) {
  std::pair<watch::WatchSender, watch::WatchReceiver> stop = watch::watch_channel(false);
  std::pair<watch::WatchSender, watch::WatchReceiver> finished = watch::watch_channel(false);
  auto task = std::make_shared<UlvoHandle::Task>(
      UlvoHandle::Task{std::move(finished.first), finished.second});
  asio::co_spawn(executor,
                 task_loop(std::move(ulvo.client()), std::move(ulvo.runtime()), ulvo.clock(),
                           std::move(ulvo.expected_requests()), stop.second),
                 [task](std::exception_ptr) {
                   // True goes out before the sender is dropped, because stopped() loops until it
                   // reads true and changed() returns at once on a closed channel.
                   task->finished_sender->send(true);
                   task->finished_sender.reset();
                 });
  auto sender = std::make_shared<std::pair<std::mutex, std::optional<watch::WatchSender>>>();
  sender->second.emplace(std::move(stop.first));
  return UlvoHandle(std::move(sender), std::move(task));
}

}  // namespace

asio::awaitable<UlvoHandle> start_subscriber(Ulvo ulvo) {
  co_return spawn_task_loop(co_await asio::this_coro::executor, std::move(ulvo));
}

void UlvoHandle::stop() {
  std::optional<watch::WatchSender> sender;
  {
    // A held lock means another call is already taking the sender, so this one returns without
    // blocking.
    std::unique_lock lock(stop_sender_->first, std::try_to_lock);
    if (!lock.owns_lock()) {
      return;
    }
    sender = std::exchange(stop_sender_->second, std::nullopt);
  }
  // The exchange leaves nothing for later calls to send. The send is skipped when no receiver
  // remains, and the local sender closes the channel on return.
  if (sender && sender->receiver_count() > 0) {
    sender->send(true);
  }
}

asio::awaitable<void> UlvoHandle::stopped() {
  // Moving task_ out makes this a one-time wait: a second call finds null and returns immediately.
  const std::shared_ptr<Task> task = std::move(task_);
  if (!task) {
    co_return;
  }
  watch::WatchReceiver finished = task->finished;
  while (!finished.value()) {
    co_await finished.changed();
  }
}

}  // namespace ulvo
