// A worker in a process of its own, for the tests that kill one:
//   fenwold_ulvo_test_worker STATE_PATH RELAY_URL
// It runs until it is killed; exit status 2 when it cannot start.
#include <cstdio>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <fenwold/platform/clock/clock.hpp>

#include "ulvo/host.hpp"
#include "worker_support.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: fenwold_ulvo_test_worker STATE_PATH RELAY_URL\n", stderr);
    return 2;
  }
  auto runtime = ulvo::features::trade_listing::state::TradeListingRuntime::load(argv[1], 3600, 60);
  if (!runtime) {
    std::fprintf(stderr, "%s\n", runtime.error().message().c_str());
    return 2;
  }
  boost::asio::io_context io;
  const fenwold::platform::clock::SystemClock clock;
  ulvo::Ulvo worker = ulvo::Ulvo::with_trade_listing_runtime(
      io.get_executor(), ulvo::testing::worker_keys(), std::move(*runtime), clock);
  if (!worker.client().pool().add_relay(argv[2])) {
    return 2;
  }
  boost::asio::co_spawn(
      io,
      [worker = std::move(worker)]() mutable -> boost::asio::awaitable<void> {
        ulvo::UlvoHandle handle = co_await ulvo::start_subscriber(std::move(worker));
        co_await handle.stopped();
      },
      boost::asio::detached);
  io.run();
  return 0;
}
