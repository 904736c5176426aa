/*
 * Lists nostr_event_state rows through the shared finder; a failure in binding, running or reading
 * comes back as an SqlError in place of the list, never beside a partial one.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/nostr_event_state.hpp"

namespace fenwold_replica_db::models::nostr_event_state {

using namespace fenwold_replica_db_schema::models::nostr_event_state;

inline std::expected<std::vector<NostrEventState>, finder::SqlError> find_many(
    finder::SqlExecutor& executor, const INostrEventStateFindManyArgs& args) {
  return finder::find_many<NostrEventState>(executor, table_name, args.filter);
}

}  // namespace fenwold_replica_db::models::nostr_event_state
