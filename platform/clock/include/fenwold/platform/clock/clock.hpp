#pragma once

#include <chrono>
#include <cstdint>

namespace fenwold::platform::clock {

using TimePoint = std::chrono::system_clock::time_point;

// Where the time of day comes from. Code that stamps records or spaces
// retries receives one, so a test can give it a time of its choosing.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
};

// The system's wall clock.
class SystemClock final : public Clock {
 public:
  TimePoint now() const override;
};

// A clock that stands still at the time it was last set to.
class SetClock final : public Clock {
 public:
  explicit SetClock(TimePoint at) : at_(at) {}
  TimePoint now() const override { return at_; }
  void set(TimePoint at) { at_ = at; }

 private:
  TimePoint at_;
};

// Whole seconds since the Unix epoch; 0 for a time before it.
std::uint64_t unix_seconds(TimePoint at);

// Nanoseconds since the Unix epoch, wide enough for any time point; 0 for
// a time before it.
unsigned __int128 unix_nanoseconds(TimePoint at);

}  // namespace fenwold::platform::clock
