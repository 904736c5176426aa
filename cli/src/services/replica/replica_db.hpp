#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>

#include "fenwold_replica_db/export.hpp"
#include "fenwold_replica_sync/sync_state.hpp"
#include "fenwold_sql_core/sql_error.hpp"
#include "fenwold_sql_core/sqlite_executor.hpp"
#include "error/runtime_error.hpp"

// The replica file as the replica commands reach it: every failure is the
// run's error, under the replica's SQL or sync prefix.
namespace fenwold::services::replica {

// The mode of the folders the replica commands create, less the umask.
inline constexpr mode_t directory_mode = 0777;

error::RuntimeError replica_sql_error(const fenwold_sql_core::SqlError& error);

std::expected<fenwold_sql_core::SqliteExecutor, error::RuntimeError> open_replica(
    const std::filesystem::path& path);

// The versions, schema hash and table row counts of the open replica.
std::expected<fenwold_replica_db::export_manifest_rs::ReplicaDbExportManifestRs,
              error::RuntimeError>
manifest_of(fenwold_sql_core::SqlExecutor& executor);

// The open replica's derived events to publish and those still waiting.
std::expected<fenwold_replica_sync::sync_state::FenwoldReplicaSyncStatus, error::RuntimeError>
sync_status_of(fenwold_sql_core::SqlExecutor& executor);

// The manifest and the sync counts of the open replica, read in one read
// transaction, so that both describe one state of it.
struct ReplicaReading {
  fenwold_replica_db::export_manifest_rs::ReplicaDbExportManifestRs manifest;
  fenwold_replica_sync::sync_state::FenwoldReplicaSyncStatus sync;
};
std::expected<ReplicaReading, error::RuntimeError> manifest_and_sync_of(
    fenwold_sql_core::SqlExecutor& executor);

}  // namespace fenwold::services::replica
