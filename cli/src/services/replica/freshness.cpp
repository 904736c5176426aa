/*
 * Turns the time of the newest stored event into a state, a readable age and the raw numbers. The
 * executor path queries the replica and reads the clock, then leaves the arithmetic to a function
 * that takes plain seconds.
 */
#include "services/replica/freshness.hpp"

#include <fmt/format.h>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold_replica_db/query.hpp"
#include "services/replica/replica_db.hpp"

namespace fenwold::services::replica {

namespace {

struct AgeUnit {
  std::uint64_t below;    // ages under this many seconds use this unit
  std::uint64_t seconds;  // one unit in seconds
  char suffix;
};

// Ordered from the smallest limit up, because the first match wins: 90 is past 60 but below 3600,
// so 90 / 60 gives "1m ago". Ages from 86400 up match no row and are counted in days.
constexpr AgeUnit age_units[] = {{60, 1, 's'}, {3600, 60, 'm'}, {86400, 3600, 'h'}};

}  // namespace

std::string age_text(std::uint64_t age_seconds) {
  if (age_seconds == 0) {
    return "now";
  }
  for (const AgeUnit& unit : age_units) {
    if (age_seconds < unit.below) {
      return fmt::format("{}{} ago", age_seconds / unit.seconds, unit.suffix);
    }
  }
  return fmt::format("{}d ago", age_seconds / 86400);
}

SyncFreshnessView never_synced() { return {FreshnessState::never, "never synced", {}, {}}; }

SyncFreshnessView freshness_at(std::optional<std::uint64_t> last_event_at, std::uint64_t now) {
  if (!last_event_at) {
    return never_synced();
  }
  // The comparison comes first because unsigned subtraction would wrap: an event at 105 seen at
  // 100 gives age 0 and "synced now".
  const std::uint64_t age = now > *last_event_at ? now - *last_event_at : 0;
  return {FreshnessState::synced, "synced " + age_text(age), age, *last_event_at};
}

std::expected<SyncFreshnessView, error::RuntimeError> freshness_from_executor(
    fenwold_sql_core::SqlExecutor& executor, const platform::clock::Clock& clock) {
  auto last = fenwold_replica_db::query::ReplicaSql(executor).nostr_event_last_created_at();
  if (!last) {
    return std::unexpected(replica_sql_error(last.error()));
  }
  return freshness_at(*last, platform::clock::unix_seconds(clock.now()));
}

}  // namespace fenwold::services::replica
