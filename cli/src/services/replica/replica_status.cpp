/*
 * Reports on the local replica by starting from a complete "missing" answer and overwriting it
 * once the file has been opened and read. An absent replica is therefore a normal view, while a
 * failed open or read is an error. Row counts are picked by table name out of the manifest.
 */
#include "services/replica/replica_status.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fenwold/platform/result/try.hpp"
#include "services/replica/replica_db.hpp"
#include "services/replica/replica_init.hpp"
#include "services/replica/replica_presence.hpp"

namespace fenwold::services::replica {
using fenwold_replica_db::export_manifest_rs::ReplicaDbExportManifestRs;

namespace {

std::uint64_t count_of(const ReplicaDbExportManifestRs& manifest, std::string_view table) {
  const auto found = std::ranges::find(manifest.table_counts, table,
                                       &fenwold_replica_db::export_manifest_rs::TableCount::name);
  // A table the manifest does not list counts as 0, and so does a negative count, since casting -1
  // would give 18446744073709551615.
  return found == manifest.table_counts.end() || found->row_count < 0
             ? 0
             : static_cast<std::uint64_t>(found->row_count);
}

}  // namespace

std::expected<LocalStatusView, error::RuntimeError> status(
    const fenwold::config::RuntimeConfig& config) {
  const fenwold::config::LocalConfig& local = config.local;
  // Done before the presence check, so leftovers are cleared even when the early return below is
  // taken.
  remove_init_leftovers(local);
  LocalStatusView view{.state = LocalStatusState::unconfigured,
                       .source = std::string(source_label),
                       .local_root = local.root.string(),
                       .replica_db = "missing",
                       .path = local.replica_db_path.string(),
                       .reason = std::string(not_initialized_reason),
                       .actions = {std::string(init_action)}};
  if (!replica_present(local)) {
    return view;
  }
  auto executor = open_replica(local.replica_db_path);
  FENWOLD_TRY(executor);
  // Manifest and sync counts come from one transaction, so the view never mixes two states of the
  // database.
  auto read = manifest_and_sync_of(*executor);
  FENWOLD_TRY(read);
  const auto& [manifest, sync] = *read;
  view.state = LocalStatusState::ready;
  view.replica_db = "ready";
  view.replica_db_version = manifest.replica_db_version;
  view.backup_format_version = manifest.backup_format_version;
  view.schema_hash = manifest.schema_hash;
  view.counts = {count_of(manifest, "farm"), count_of(manifest, "trade_product"),
                 count_of(manifest, "nostr_profile"), count_of(manifest, "nostr_relay"),
                 count_of(manifest, "nostr_event_state")};
  view.sync = {sync.expected_count, sync.pending_count};
  // The reason and the init suggestion belong to the missing replica and must go once the view is
  // ready.
  view.reason.reset();
  view.actions.clear();
  return view;
}

}  // namespace fenwold::services::replica
