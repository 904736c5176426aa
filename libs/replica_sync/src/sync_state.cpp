/*
 * Counts the distinct events that the replica's farms give and how many of them are not yet
 * recorded with their current content. It reads all farms, preloads their rows, drafts each farm's
 * events and keeps one content hash per event key, then compares these with the recorded states.
 * The first error from any step is returned in place of a count.
 */
#include "fenwold_replica_sync/sync_state.hpp"

#include <unordered_map>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_replica_db/direct_rows.hpp"
#include "fenwold_replica_db_schema/models/nostr_event_state.hpp"
#include "fenwold_replica_sync/event_state.hpp"
#include "fenwold_replica_sync/events.hpp"
#include "fenwold_replica_sync/preloaded_row_source.hpp"
#include "fenwold_sql_core/utils.hpp"

namespace fenwold_replica_sync::sync_state {

namespace {

// Every row of `table` as find_many without a filter reads them, column by
// column.
template <class Row>
std::expected<std::vector<Row>, fenwold_sql_core::SqlError> all_rows(
    fenwold_sql_core::SqlExecutor& executor, std::string_view table) {
  return fenwold_replica_db::direct_rows::query_rows<Row>(
      executor, fenwold_sql_core::utils::build_select_query_with_meta(table, nullptr).sql, "[]");
}

}  // namespace

std::expected<FenwoldReplicaSyncStatus, FenwoldReplicaEventsError> fenwold_replica_sync_status(
    fenwold_sql_core::SqlExecutor& executor) {
  auto farms = all_rows<models::farm::Farm>(executor, models::farm::table_name);
  FENWOLD_TRY(farms);
  PreloadedRowSource rows = PreloadedRowSource::load(executor, *farms);
  std::unordered_map<std::string, std::string> expected;
  for (const auto& farm : *farms) {
    // Each farm is selected by its id alone, so a blank id names no farm.
    if (auto refused = selector_key_error({farm.id, std::nullopt, std::nullopt})) {
      return std::unexpected(std::move(*refused));
    }
    auto drafts = farm_drafts(rows, farm, std::nullopt);
    FENWOLD_TRY(drafts);
    for (const FenwoldReplicaEventDraft& draft : *drafts) {
      // A draft without a d tag is keyed with an empty one, so kind 0 of pk becomes 0:pk:.
      const std::string d = event_state::tag_value(draft.tags, "d").value_or("");
      std::string key = event_state::event_state_key(draft.kind, draft.pubkey, d);
      // Farms can share an event, such as the profile of a common pubkey. It counts once, with the
      // hash of the first draft.
      if (!expected.contains(key)) {
        expected.emplace(std::move(key),
                         event_state::event_content_hash(draft.content, draft.tags));
      }
    }
  }
  auto states = all_rows<models::nostr_event_state::NostrEventState>(
      executor, models::nostr_event_state::table_name);
  FENWOLD_TRY(states);
  std::unordered_map<std::string, std::string> recorded;
  // If a key were to come twice, the later row's hash would stand.
  for (auto& state : *states) {
    recorded.insert_or_assign(std::move(state.key), std::move(state.content_hash));
  }
  FenwoldReplicaSyncStatus status{expected.size(), 0};
  // Only expected keys are walked, so a recorded state that no draft matches is not counted and
  // pending_count cannot exceed expected_count.
  for (const auto& [key, hash] : expected) {
    const auto found = recorded.find(key);
    if (found == recorded.end() || found->second != hash) {
      ++status.pending_count;
    }
  }
  return status;
}

}  // namespace fenwold_replica_sync::sync_state
