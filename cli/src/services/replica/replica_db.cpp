/*
 * Opens the replica and reads its manifest and sync counts, turning library errors into the run's
 * error type. Each reader borrows an executor the caller has already opened. The combined reader
 * runs the two single readers inside one transaction.
 */
#include "services/replica/replica_db.hpp"

#include <utility>

#include "fenwold/platform/result/try.hpp"

namespace fenwold::services::replica {
using fenwold_replica_db::export_manifest_rs::ReplicaDbExportManifestRs;
using fenwold_replica_sync::sync_state::FenwoldReplicaSyncStatus;

error::RuntimeError replica_sql_error(const fenwold_sql_core::SqlError& error) {
  return error::RuntimeError::wrap(error::RuntimeError::Kind::ReplicaSql, error.message());
}

std::expected<fenwold_sql_core::SqliteExecutor, error::RuntimeError> open_replica(
    const std::filesystem::path& path) {
  auto executor = fenwold_sql_core::SqliteExecutor::open(path);
  if (!executor) {
    return std::unexpected(replica_sql_error(executor.error()));
  }
  return std::move(*executor);
}

std::expected<ReplicaDbExportManifestRs, error::RuntimeError> manifest_of(
    fenwold_sql_core::SqlExecutor& executor) {
  auto manifest = fenwold_replica_db::export_manifest_rs::export_manifest(executor);
  if (!manifest) {
    return std::unexpected(replica_sql_error(manifest.error()));
  }
  return std::move(*manifest);
}

std::expected<FenwoldReplicaSyncStatus, error::RuntimeError> sync_status_of(
    fenwold_sql_core::SqlExecutor& executor) {
  auto status = fenwold_replica_sync::sync_state::fenwold_replica_sync_status(executor);
  if (!status) {
    // Failures of the sync library get their own kind, so they stay distinct from the SQL errors
    // of the other readers.
    return std::unexpected(error::RuntimeError::wrap(error::RuntimeError::Kind::ReplicaSync,
                                                      status.error().message()));
  }
  return *status;
}

std::expected<ReplicaReading, error::RuntimeError> manifest_and_sync_of(
    fenwold_sql_core::SqlExecutor& executor) {
  // The last argument converts an SQL error of the transaction itself, while errors from the two
  // readers already have the run's type.
  return fenwold_sql_core::in_read_transaction(
      executor,
      [&]() -> std::expected<ReplicaReading, error::RuntimeError> {
        auto manifest = manifest_of(executor);
        // Leaves the lambda, not the outer function, so the failure passes through the transaction
        // helper.
        FENWOLD_TRY(manifest);
        auto sync = sync_status_of(executor);
        FENWOLD_TRY(sync);
        return ReplicaReading{std::move(*manifest), *sync};
      },
      replica_sql_error);
}

}  // namespace fenwold::services::replica
