#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>

#include <fenwold/platform/nostr/event.hpp>

#include "ulvo/features/trade_listing/state/runtime.hpp"

namespace ulvo::features::trade_listing::state {

// When a subscriber run writes the state file. Writing the whole file for
// every event makes a backlog cost the square of its length, so recording
// an event only changes the state in memory and the run writes it in
// batches: once after the held stored events (write_now), for live events
// at most once per interval (write_if_due when an event was recorded and
// when due() has passed), and whenever the run ends (write_now). Each write
// is one atomic replacement of the file holding the cursor and the state
// together, so a crash loses at most the events since the last write; the
// next run reads them again from the cursor and the seen-id sets absorb
// the ones it already had.
class PersistSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // `runtime` must outlive the schedule.
  PersistSchedule(TradeListingRuntime& runtime, Clock::duration interval)
      : runtime_(runtime), interval_(interval) {}

  PersistSchedule(const PersistSchedule&) = delete;
  PersistSchedule& operator=(const PersistSchedule&) = delete;

  // Folds a handled event into the state (TradeListingRuntime::
  // record_processed_event_at); the file now lags behind.
  void record(std::uint32_t created_at, fenwold::platform::nostr::Timestamp now);

  // When the recorded events are due to be written: none while nothing is
  // unwritten, at once when nothing was written in the last interval.
  std::optional<Clock::time_point> due() const;

  // Writes when events are unwritten and `now` is at or after due().
  std::expected<void, TradeListingRuntimeError> write_if_due(Clock::time_point now);

  // Writes when events are unwritten. After a failure they stay unwritten.
  std::expected<void, TradeListingRuntimeError> write_now(Clock::time_point now);

 private:
  TradeListingRuntime& runtime_;
  Clock::duration interval_;
  bool unwritten_ = false;
  std::optional<Clock::time_point> last_write_;
};

}  // namespace ulvo::features::trade_listing::state
