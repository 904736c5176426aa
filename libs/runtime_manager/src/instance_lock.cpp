/*
 * Gives each instance a lock file whose path is derived from its install folder, and takes an
 * exclusive lock on it. remove_stale_install_siblings uses the same path function to tell an
 * instance's own folder from a leftover, so both have to go through instance_lock_path.
 */
#include "fenwold_runtime_manager/instance_lock.hpp"

#include <utility>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"

namespace fenwold_runtime_manager::lifecycle {

namespace fs = fenwold::platform::fs;

std::filesystem::path instance_lock_path(const std::filesystem::path& install_dir) {
  return fs::lock_path_for(install_dir);
}

std::expected<InstanceLock, FenwoldRuntimeManagerError> lock_instance(
    const ManagedRuntimeInstancePaths& paths) {
  const std::filesystem::path lock_path = instance_lock_path(paths.install_dir);
  // The lock file cannot be created in a folder that does not exist, as may be the case before a
  // first install.
  FENWOLD_TRY(ensure_parent_dir(lock_path));
  auto lock = fs::lock_exclusive(lock_path);
  if (!lock) {
    return std::unexpected(FenwoldRuntimeManagerError(
        FenwoldRuntimeManagerError::Kind::InstanceLock,
        {lock_path.string(), lock.error().message()}));
  }
  return std::move(*lock);
}

}  // namespace fenwold_runtime_manager::lifecycle
