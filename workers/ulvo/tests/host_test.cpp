// The host's task loop and stop handle, without relays: every run fails at
// once (no relay to subscribe on) and the loop backs off.
#include <chrono>

#include <fenwold/platform/clock/clock.hpp>
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <gtest/gtest.h>

#include "ulvo/host.hpp"
#include "worker_support.hpp"

namespace ulvo {
namespace {

using namespace ulvo::testing;
using fenwold::platform::fs::testing::TempFolder;
using Clock = std::chrono::steady_clock;

class HostTest : public ::testing::Test {
 protected:
  UlvoHandle start() {
    auto runtime = features::trade_listing::state::TradeListingRuntime::load(
        temp_.path() / "state.json", 60, 60);
    return run_task(io_, start_subscriber(Ulvo::with_trade_listing_runtime(
                             io_.get_executor(), worker_keys(), std::move(*runtime), clock_)));
  }

  // How long stopped() took.
  std::chrono::milliseconds wait_stopped(UlvoHandle handle) {
    const auto asked = Clock::now();
    run_task(io_, [](UlvoHandle h) -> boost::asio::awaitable<bool> {
      co_await h.stopped();
      co_return true;
    }(std::move(handle)), std::chrono::seconds(5));
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
  }

  const fenwold::platform::clock::SystemClock clock_;
  boost::asio::io_context io_;
  TempFolder temp_;
};

TEST_F(HostTest, StopBeforeTheTaskRanEndsIt) {
  UlvoHandle handle = start();
  handle.stop();
  handle.stop();  // harmless
  EXPECT_LT(wait_stopped(std::move(handle)), std::chrono::milliseconds(300));
}

TEST_F(HostTest, StopDuringTheBackOffEndsItWithoutWaitingTheDelayOut) {
  UlvoHandle handle = start();
  // The first run fails at once; the loop then sleeps 500 ms.
  run_until(io_, [] { return false; }, std::chrono::milliseconds(150));
  handle.stop();
  EXPECT_LT(wait_stopped(std::move(handle)), std::chrono::milliseconds(300));
}

TEST_F(HostTest, DroppedHandleEndsTheTaskAndFreesTheStateFile) {
  { UlvoHandle dropped = start(); }
  // Once the task has ended and dropped its runtime, the state file is free.
  const auto state_file_is_free = [this] {
    return features::trade_listing::state::TradeListingRuntime::load(temp_.path() / "state.json",
                                                                     60, 60)
        .has_value();
  };
  EXPECT_TRUE(run_until(io_, state_file_is_free, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace ulvo
