#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <fenwold/platform/clock/clock.hpp>
#include <fenwold/platform/nostr/keys.hpp>
#include <fenwold_nostr/client.hpp>
#include <fenwold_runtime/backoff.hpp>

#include "ulvo/error.hpp"
#include "ulvo/features/trade_listing/handlers/dvm/expected_requests.hpp"
#include "ulvo/features/trade_listing/state/runtime.hpp"
#include "ulvo/watch.hpp"

// The worker as a task on the caller's single-threaded executor.
namespace ulvo {

// Base 500 ms, doubling, at most 30 s, no jitter.
inline constexpr fenwold_runtime::backoff::BackoffConfig subscriber_backoff{500, 30000, 0, 2};
inline constexpr std::chrono::seconds connection_wait{5};

// The worker before it starts: its relay client, signing with the
// service identity's keys, its state runtime, the clock it reads the time
// of day from and the order requests it expects. The caller adds the
// relays to the client's pool, and the expected requests, before the
// start.
class Ulvo {
 public:
  // Nothing is connected yet. `clock` spaces the retries and dates the
  // recovery point and the cursor; it must outlive the worker's task.
  static Ulvo with_trade_listing_runtime(
      boost::asio::any_io_executor executor, fenwold::platform::nostr::Keys keys,
      features::trade_listing::state::TradeListingRuntime runtime,
      const fenwold::platform::clock::Clock& clock);

  fenwold_nostr::client::FenwoldNostrClient& client() { return client_; }
  features::trade_listing::state::TradeListingRuntime& runtime() { return runtime_; }
  const fenwold::platform::clock::Clock& clock() const { return *clock_; }

  // The order `order_id` is opened only by `request`: the worker refuses
  // every other request for that id.
  void expect_order_request(std::string order_id,
                            features::trade_listing::handlers::dvm::ExpectedOrderRequest request) {
    expected_[std::move(order_id)] = std::move(request);
  }
  features::trade_listing::handlers::dvm::ExpectedOrderRequests& expected_requests() {
    return expected_;
  }

 private:
  Ulvo(fenwold_nostr::client::FenwoldNostrClient client,
       features::trade_listing::state::TradeListingRuntime runtime,
       const fenwold::platform::clock::Clock& clock)
      : client_(std::move(client)), runtime_(std::move(runtime)), clock_(&clock) {}

  fenwold_nostr::client::FenwoldNostrClient client_;
  features::trade_listing::state::TradeListingRuntime runtime_;
  const fenwold::platform::clock::Clock* clock_;
  features::trade_listing::handlers::dvm::ExpectedOrderRequests expected_;
};

// The started worker. Dropping it without stop() closes the stop channel,
// which ends the task at its next wait.
class UlvoHandle {
 public:
  struct Task;

  UlvoHandle(std::shared_ptr<std::pair<std::mutex, std::optional<watch::WatchSender>>> stop_sender,
             std::shared_ptr<Task> task)
      : stop_sender_(std::move(stop_sender)), task_(std::move(task)) {}

  // Asks the task to stop; a second call does nothing.
  void stop();
  // Waits until the task has ended, whatever its outcome; it does not ask
  // it to stop.
  boost::asio::awaitable<void> stopped();

 private:
  std::shared_ptr<std::pair<std::mutex, std::optional<watch::WatchSender>>> stop_sender_;
  std::shared_ptr<Task> task_;
};

// Starts the task loop on the current executor and returns at once. The
// loop connects the relays, waits up to 5 s for them, runs the subscriber,
// logs a failed run as "Error on job request subscription: {}" and retries
// it after a back-off, until stopped.
boost::asio::awaitable<UlvoHandle> start_subscriber(Ulvo ulvo);

// One subscriber run with the given clones.
boost::asio::awaitable<std::expected<void, UlvoError>> run_subscriber_once(
    fenwold_nostr::client::FenwoldNostrClient client,
    features::trade_listing::state::TradeListingRuntime runtime,
    const fenwold::platform::clock::Clock& clock,
    const features::trade_listing::handlers::dvm::ExpectedOrderRequests& expected,
    watch::WatchReceiver stop);

}  // namespace ulvo
