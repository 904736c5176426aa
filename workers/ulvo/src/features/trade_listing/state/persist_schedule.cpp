/*
 * Spaces out writes of the runtime state: record marks it as unwritten, and write_if_due saves it
 * once the interval since the last successful write has passed.
 */
#include "ulvo/features/trade_listing/state/persist_schedule.hpp"

namespace ulvo::features::trade_listing::state {

void PersistSchedule::record(std::uint32_t created_at, fenwold::platform::nostr::Timestamp now) {
  runtime_.record_processed_event_at(created_at, now);
  unwritten_ = true;
}

std::optional<PersistSchedule::Clock::time_point> PersistSchedule::due() const {
  if (!unwritten_) {
    return std::nullopt;
  }
  // Before the first write the due time is the earliest possible, so that write does not wait.
  return last_write_ ? *last_write_ + interval_ : Clock::time_point::min();
}

std::expected<void, TradeListingRuntimeError> PersistSchedule::write_if_due(
    Clock::time_point now) {
  const std::optional<Clock::time_point> at = due();
  if (!at || now < *at) {
    return {};
  }
  return write_now(now);
}

std::expected<void, TradeListingRuntimeError> PersistSchedule::write_now(Clock::time_point now) {
  if (!unwritten_) {
    return {};
  }
  // A failure leaves both fields alone, so the next call tries again.
  if (auto written = runtime_.persist(); !written) {
    return written;
  }
  unwritten_ = false;
  last_write_ = now;
  return {};
}

}  // namespace ulvo::features::trade_listing::state
