/*
 * Answers whether a local replica exists by checking only its configured database path.
 */
#include "commands/local/replica_presence.hpp"

#include "fenwold/platform/fs/status.hpp"

namespace fenwold::runtime::local {

bool replica_present(const LocalConfig& local) {
  return platform::fs::is_present(local.replica_db_path);
}

}  // namespace fenwold::runtime::local
