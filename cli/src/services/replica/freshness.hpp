#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold_sql_core/sql_executor.hpp"
#include "error/runtime_error.hpp"
#include "services/replica/sync_views.hpp"

namespace fenwold::services::replica {

// "now", "{n}s ago", "{n}m ago", "{n}h ago" or "{n}d ago", whole units.
std::string age_text(std::uint64_t age_seconds);

// The freshness of a replica whose newest event is `last_event_at` (none:
// never synced), seen at `now` (Unix seconds); a clock behind the event
// gives age 0.
SyncFreshnessView freshness_at(std::optional<std::uint64_t> last_event_at, std::uint64_t now);

// never / "never synced": a replica without events, or none at all.
SyncFreshnessView never_synced();

// The freshness of the open replica at the clock's time.
std::expected<SyncFreshnessView, error::RuntimeError> freshness_from_executor(
    fenwold_sql_core::SqlExecutor& executor, const platform::clock::Clock& clock);

}  // namespace fenwold::services::replica
