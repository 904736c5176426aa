/*
 * Checks the epoch conversions at and around their edges, and a SetClock before and after its time
 * is changed.
 */
#include "fenwold/platform/clock/clock.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace fenwold::platform::clock {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(UnixTime, CountsFromTheEpochAndNeverBelowZero) {
  const TimePoint epoch{};
  EXPECT_EQ(unix_seconds(epoch), 0u);
  // The 999,999,999 ns are dropped, not rounded up to the next second.
  EXPECT_EQ(unix_seconds(epoch + seconds(1'700'000'000) + nanoseconds(999'999'999)),
            1'700'000'000u);
  // Floors to -1 second, which a bare cast to unsigned would turn into a huge number.
  EXPECT_EQ(unix_seconds(epoch - nanoseconds(1)), 0u);
  EXPECT_EQ(unix_nanoseconds(epoch + seconds(2) + nanoseconds(5)), 2'000'000'005u);
  EXPECT_EQ(unix_nanoseconds(epoch - seconds(1)), 0u);
}

TEST(SetClock, ReadsTheTimeItWasSetTo) {
  SetClock clock(TimePoint{} + seconds(10));
  EXPECT_EQ(unix_seconds(clock.now()), 10u);
  clock.set(TimePoint{} + seconds(20));
  EXPECT_EQ(unix_seconds(clock.now()), 20u);
}

}  // namespace
}  // namespace fenwold::platform::clock
