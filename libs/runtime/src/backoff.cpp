/*
 * Computes retry delays in three stages: the base is multiplied step by step, jitter is added, and
 * the result is fitted into a signed duration. Backoff holds the only changing state, its attempt
 * counter, while BackoffConfig derives each delay from its arguments and settings alone.
 */
#include "fenwold_runtime/backoff.hpp"

#include <algorithm>
#include <limits>

namespace fenwold_runtime::backoff {
namespace {

constexpr std::uint64_t max_u64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t max_exponent = 10;

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? max_u64 : product;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? max_u64 : sum;
}

std::uint64_t subsecond_nanos_of(fenwold::platform::clock::TimePoint now) {
  return static_cast<std::uint64_t>(fenwold::platform::clock::unix_nanoseconds(now) %
                                    1'000'000'000u);
}

}  // namespace

std::uint64_t BackoffConfig::delay_ms_for_attempt(std::uint32_t attempt,
                                                  std::uint64_t subsecond_nanos) const {
  const std::uint64_t base = std::max<std::uint64_t>(base_delay_ms, 1);
  const std::uint64_t cap = std::max(max_delay_ms, base);
  const std::uint64_t factor = std::max<std::uint32_t>(multiplier, 1);
  // Attempts 0 and 1 both give the bare base, and attempts from 11 on share exponent 10, which
  // also bounds the loop.
  const std::uint32_t exponent = std::min(attempt == 0 ? 0 : attempt - 1, max_exponent);
  std::uint64_t delay = base;
  for (std::uint32_t step = 0; step < exponent; ++step) {
    // Capping at each step keeps the product in range: base 100, factor 3 and cap 1000 give 100,
    // 300, 900, then 1000.
    delay = std::min(cap, saturating_mul(delay, factor));
  }
  if (jitter_ms != 0) {
    // With the largest bound every sub-second value is already in range.
    const std::uint64_t jitter =
        jitter_ms == max_u64 ? subsecond_nanos : subsecond_nanos % (jitter_ms + 1);
    // A bound of 250 with 123456789 ns adds 123456789 % 251 = 180 ms. Once the delay has reached
    // the cap, jitter no longer changes it.
    delay = std::min(cap, saturating_add(delay, jitter));
  }
  return delay;
}

std::chrono::milliseconds BackoffConfig::delay_for_attempt(
    std::uint32_t attempt, fenwold::platform::clock::TimePoint now) const {
  const std::uint64_t delay = delay_ms_for_attempt(attempt, subsecond_nanos_of(now));
  // A duration's count is signed; a cap beyond it is as good as forever.
  using Rep = std::chrono::milliseconds::rep;
  const auto largest = static_cast<std::uint64_t>(std::numeric_limits<Rep>::max());
  return std::chrono::milliseconds(static_cast<Rep>(std::min(delay, largest)));
}

std::chrono::milliseconds Backoff::next_delay(fenwold::platform::clock::TimePoint now) {
  // Stopping at the maximum matters because a wrap to 0 would restart the delays from the base.
  if (attempt != std::numeric_limits<std::uint32_t>::max()) {
    ++attempt;
  }
  return config.delay_for_attempt(attempt, now);
}

}  // namespace fenwold_runtime::backoff
