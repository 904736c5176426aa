#pragma once

#include <cstdint>
#include <expected>

#include "fenwold_replica_sync/events_error.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

namespace fenwold_replica_sync::sync_state {

struct FenwoldReplicaSyncStatus {
  std::uint64_t expected_count = 0;  // Distinct event-state keys the farms imply
  std::uint64_t pending_count = 0;   // Of those, keys without the current hash recorded

  friend bool operator==(const FenwoldReplicaSyncStatus&,
                         const FenwoldReplicaSyncStatus&) = default;
};

// Builds every draft of every farm and compares each key's content hash
// with `nostr_event_state`. The first draft of a key (farms in table order)
// fixes its hash; recorded keys that no draft has are ignored. The replica
// is read in one pass, so the cost grows with its size, not with the
// number of farms times its size.
std::expected<FenwoldReplicaSyncStatus, FenwoldReplicaEventsError> fenwold_replica_sync_status(
    fenwold_sql_core::SqlExecutor& executor);

}  // namespace fenwold_replica_sync::sync_state
