/*
 * Checks the retry delays: exponential growth, the cap, jitter and the attempt counter. A table
 * drives the pure calculation with explicit sub-second nanoseconds, so its results are exact. The
 * other tests then check that the overload taking a time point feeds the same calculation, and
 * that Backoff advances its counter before asking for a delay.
 */
#include "fenwold_runtime/backoff.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace fenwold_runtime::backoff {
namespace {

constexpr std::uint64_t max_u64 = std::numeric_limits<std::uint64_t>::max();

struct DelayCase {
  BackoffConfig config;
  std::uint32_t attempt;
  std::uint64_t subsecond_nanos;
  std::uint64_t delay_ms;
};

TEST(BackoffConfig, GrowsExponentiallyUpToTheCapWithBoundedJitter) {
  const BackoffConfig doubling{.base_delay_ms = 1000, .max_delay_ms = 30000, .jitter_ms = 0,
                               .multiplier = 2};
  const BackoffConfig tenfold{.base_delay_ms = 1, .max_delay_ms = 1'000'000'000'000,
                              .jitter_ms = 0, .multiplier = 10};
  const BackoffConfig degenerate{.base_delay_ms = 0, .max_delay_ms = 0, .jitter_ms = 0,
                                 .multiplier = 0};
  // The base times the multiplier overflows 64 bits, and so would jitter_ms + 1; the expected
  // delay is the largest value, not a wrapped one.
  const BackoffConfig huge{.base_delay_ms = max_u64 / 2, .max_delay_ms = max_u64,
                           .jitter_ms = max_u64, .multiplier = 1000};
  const BackoffConfig jittered{.base_delay_ms = 1000, .max_delay_ms = 1050, .jitter_ms = 100,
                               .multiplier = 2};
  // Attempts 0 and 1 both give the base, and attempt 6 would be 1000 * 2^5 = 32000, cut to 30000.
  // The tenfold rows stay at 10^10 from attempt 11 to 20, below their cap of 10^12, so the
  // exponent stops at 10. An all-zero config still waits 1 ms. Jitter is the nanoseconds modulo
  // jitter_ms + 1, added before the cap: 42 gives 1042, 100 gives 1100 cut to 1050, and 101 wraps
  // to 0 and gives 1000.
  const DelayCase cases[] = {
      {doubling, 0, 0, 1000},       {doubling, 1, 0, 1000},
      {doubling, 2, 0, 2000},       {doubling, 3, 0, 4000},
      {doubling, 4, 0, 8000},       {doubling, 5, 0, 16000},
      {doubling, 6, 0, 30000},      {doubling, 4'000'000'000, 0, 30000},
      {tenfold, 11, 0, 10'000'000'000}, {tenfold, 20, 0, 10'000'000'000},
      {degenerate, 5, 0, 1},        {huge, 3, 999'999'999, max_u64},
      {jittered, 1, 42, 1042},      {jittered, 1, 100, 1050},
      {jittered, 1, 101, 1000},
  };
  for (const DelayCase& c : cases) {
    EXPECT_EQ(c.config.delay_ms_for_attempt(c.attempt, c.subsecond_nanos), c.delay_ms)
        << "attempt " << c.attempt << " base " << c.config.base_delay_ms;
  }
}

TEST(BackoffConfig, JitterComesFromTheSubSecondPartOfTheTimeGiven) {
  const BackoffConfig config{.base_delay_ms = 500, .max_delay_ms = 10'000, .jitter_ms = 100,
                             .multiplier = 2};
  // The large whole-second part must not affect the result. Only the 250 ns count: 250 % 101 = 48,
  // so attempt 1 gives 548 ms.
  const fenwold::platform::clock::TimePoint at = fenwold::platform::clock::TimePoint{} +
                                                 std::chrono::seconds(1'700'000'000) +
                                                 std::chrono::nanoseconds(250);
  for (std::uint32_t attempt = 1; attempt < 8; ++attempt) {
    const auto delay = static_cast<std::uint64_t>(config.delay_for_attempt(attempt, at).count());
    EXPECT_EQ(delay, config.delay_ms_for_attempt(attempt, 250));
  }
  // The real clock's sub-second part is unknown, so only the range can be checked, from 500 to 600
  // ms.
  const auto system_now = fenwold::platform::clock::SystemClock().now();
  const auto without = config.delay_ms_for_attempt(1, 0);
  const auto delay = static_cast<std::uint64_t>(config.delay_for_attempt(1, system_now).count());
  EXPECT_GE(delay, without);
  EXPECT_LE(delay, without + 100);
}

TEST(Backoff, CountsAttemptsFromOneAndSaturates) {
  Backoff backoff{.config = {.base_delay_ms = 10, .max_delay_ms = 1000, .jitter_ms = 0,
                             .multiplier = 3},
                  .attempt = 0};
  const fenwold::platform::clock::TimePoint now{};
  EXPECT_EQ(backoff.next_delay(now).count(), 10);
  EXPECT_EQ(backoff.next_delay(now).count(), 30);
  EXPECT_EQ(backoff.attempt, 2u);
  // At the largest count the next call must stay there. A wrap to 0 would give the 10 ms base
  // again instead of the 1000 ms cap.
  backoff.attempt = std::numeric_limits<std::uint32_t>::max();
  EXPECT_EQ(backoff.next_delay(now).count(), 1000);
  EXPECT_EQ(backoff.attempt, std::numeric_limits<std::uint32_t>::max());
}

}  // namespace
}  // namespace fenwold_runtime::backoff
