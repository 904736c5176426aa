#pragma once

#include <chrono>
#include <cstdint>

#include "fenwold/platform/clock/clock.hpp"

namespace fenwold_runtime::backoff {

// Retry delays: exponential from the base, capped, plus a jitter of up to
// `jitter_ms` taken from the sub-second part of the time given.
struct BackoffConfig {
  std::uint64_t base_delay_ms = 0;  // below 1 counts as 1
  std::uint64_t max_delay_ms = 0;   // below the base counts as the base
  std::uint64_t jitter_ms = 0;      // 0 for none
  std::uint32_t multiplier = 0;     // below 1 counts as 1

  // base × multiplier^(attempt − 1), the exponent at most 10, never above
  // the cap, plus the jitter (still capped), its jitter drawn from `now`.
  // Never overflows.
  std::chrono::milliseconds delay_for_attempt(std::uint32_t attempt,
                                              fenwold::platform::clock::TimePoint now) const;

  // As above with the sub-second nanoseconds given.
  std::uint64_t delay_ms_for_attempt(std::uint32_t attempt,
                                     std::uint64_t subsecond_nanos) const;
};

// One retry loop's state; its owner sets `attempt` back to 0 after a success.
struct Backoff {
  BackoffConfig config{};
  std::uint32_t attempt = 0;

  // Counts one more attempt (saturating) and returns its delay, its jitter
  // drawn from `now`: the first call gives the base delay plus jitter.
  std::chrono::milliseconds next_delay(fenwold::platform::clock::TimePoint now);
};

}  // namespace fenwold_runtime::backoff
