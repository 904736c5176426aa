// A worker in a process of its own, for the tests that kill one or read
// its log:
//   fenwold_ulvo_test_worker STATE_PATH RELAY_URL [LOG_DIR]
// With LOG_DIR it logs there as the client does. It runs until it is
// killed, or until SIGTERM stops it and it exits with status 0, its log
// written out; exit status 2 when it cannot start.
#include <csignal>
#include <cstdio>
#include <filesystem>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <fenwold/platform/clock/clock.hpp>
#include <fenwold_log/logging.hpp>

#include "ulvo/host.hpp"
#include "worker_support.hpp"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: fenwold_ulvo_test_worker STATE_PATH RELAY_URL [LOG_DIR]\n", stderr);
    return 2;
  }
  const fenwold::platform::clock::SystemClock clock;
  if (argc == 4) {
    auto logging = fenwold_log::init_logging(
        {.file_name = "fenwold-cli.log", .directory = std::filesystem::path(argv[3]),
         .filter = "info"},
        clock);
    if (!logging) {
      std::fprintf(stderr, "%s\n", logging.error().message().c_str());
      return 2;
    }
  }
  auto runtime = ulvo::features::trade_listing::state::TradeListingRuntime::load(argv[1], 3600, 60);
  if (!runtime) {
    std::fprintf(stderr, "%s\n", runtime.error().message().c_str());
    return 2;
  }
  boost::asio::io_context io;
  ulvo::Ulvo worker = ulvo::Ulvo::with_trade_listing_runtime(
      io.get_executor(), ulvo::testing::worker_keys(), std::move(*runtime), clock);
  if (!worker.client().pool().add_relay(argv[2])) {
    return 2;
  }
  boost::asio::signal_set terminate(io, SIGTERM);
  boost::asio::co_spawn(
      io,
      [&io, &terminate, worker = std::move(worker)]() mutable -> boost::asio::awaitable<void> {
        ulvo::UlvoHandle handle = co_await ulvo::start_subscriber(std::move(worker));
        terminate.async_wait([&handle](const boost::system::error_code& error, int) {
          if (!error) {
            handle.stop();
          }
        });
        co_await handle.stopped();
        // The relay connection would keep the executor busy.
        io.stop();
      },
      boost::asio::detached);
  io.run();
  return 0;
}
