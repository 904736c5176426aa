/*
 * Decides presence from the configured path's file status, without opening the database.
 */
#include "services/replica/replica_presence.hpp"

#include "fenwold/platform/fs/status.hpp"

namespace fenwold::services::replica {

bool replica_present(const fenwold::config::LocalConfig& local) {
  return platform::fs::is_present(local.replica_db_path);
}

}  // namespace fenwold::services::replica
