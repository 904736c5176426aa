#include "services/replica/replica_init.hpp"

#include <filesystem>
#include <system_error>

#include "error/library_errors.hpp"
#include "fenwold/platform/fs/leftovers.hpp"
#include "fenwold/platform/fs/sibling_file.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_replica_db_schema/migrations.hpp"
#include "fenwold_sql_core/migrations.hpp"
#include "services/replica/replica_db.hpp"
#include "services/replica/replica_presence.hpp"

namespace fenwold::services::replica {
using fenwold_replica_db::export_manifest_rs::ReplicaDbExportManifestRs;

namespace {

// Applies the migrations the replica at `path` lacks; its manifest after.
std::expected<ReplicaDbExportManifestRs, error::RuntimeError> migrate(
    const std::filesystem::path& path) {
  auto executor = open_replica(path);
  FENWOLD_TRY(executor);
  if (auto migrated = fenwold_sql_core::migrations::migrations_run_all_up(
          *executor, fenwold_replica_db_schema::MIGRATIONS);
      !migrated) {
    return std::unexpected(replica_sql_error(migrated.error()));
  }
  return manifest_of(*executor);
}

// A new replica is built beside its place and moved in only once its
// migrations have committed, so a full disk or a failed migration never
// leaves an empty or half-made file that later commands take for a
// replica. When another init placed one meanwhile, that one is migrated.
std::expected<ReplicaDbExportManifestRs, error::RuntimeError> create_replica(
    const std::filesystem::path& path) {
  auto building = platform::fs::SiblingFile::create(path);
  if (!building) {
    return std::unexpected(error::io_error(building.error()));
  }
  auto manifest = migrate(building->path());
  if (!manifest) {
    // A transaction that failed on a full disk may leave SQLite's journal,
    // named after the file; it goes with the file. Failing to remove it
    // must not hide the error that ended the init.
    std::error_code ignored;
    std::filesystem::remove(building->path().string() + "-journal", ignored);
    return manifest;
  }
  auto placed = building->move_into_place();
  if (!placed) {
    return std::unexpected(error::io_error(placed.error()));
  }
  return *placed ? manifest : migrate(path);
}

}  // namespace

void remove_init_leftovers(const fenwold::config::LocalConfig& local) {
  platform::fs::remove_stale_staged_files(local.replica_db_path.parent_path());
}

std::expected<LocalInitView, error::RuntimeError> init(
    const fenwold::config::RuntimeConfig& config) {
  const fenwold::config::LocalConfig& local = config.local;
  remove_init_leftovers(local);
  const bool existed = replica_present(local);
  for (const auto* folder : {&local.root, &local.backups_dir, &local.exports_dir}) {
    if (auto created = platform::fs::create_directories(*folder, directory_mode); !created) {
      return std::unexpected(error::io_error(created.error()));
    }
  }
  auto manifest =
      existed ? migrate(local.replica_db_path) : create_replica(local.replica_db_path);
  FENWOLD_TRY(manifest);
  return LocalInitView{existed ? LocalInitState::ready : LocalInitState::initialized,
                       std::string(source_label),
                       local.root.string(),
                       "ready",
                       local.replica_db_path.string(),
                       manifest->replica_db_version,
                       manifest->backup_format_version};
}

}  // namespace fenwold::services::replica
