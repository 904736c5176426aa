/*
 * Reads the system's wall clock and turns time points into unsigned counts from the Unix epoch,
 * with earlier times clamped to 0.
 */
#include "fenwold/platform/clock/clock.hpp"

namespace fenwold::platform::clock {

TimePoint SystemClock::now() const { return std::chrono::system_clock::now(); }

std::uint64_t unix_seconds(TimePoint at) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(at.time_since_epoch()).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

unsigned __int128 unix_nanoseconds(TimePoint at) {
  const auto since_epoch = at.time_since_epoch();
  if (since_epoch.count() < 0) {
    return 0;
  }
  // Only the part below one second is cast to nanoseconds; the whole seconds are multiplied in 128
  // bits, where no time point overflows.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds);
  return static_cast<unsigned __int128>(seconds.count()) * 1'000'000'000u +
         static_cast<unsigned __int128>(rest.count());
}

}  // namespace fenwold::platform::clock
