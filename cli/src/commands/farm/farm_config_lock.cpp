/*
 * Makes the config file's parent folder before asking for the change lock, so that a first draft
 * has its folder too; a folder failure becomes an Io error.
 */
#include "commands/farm/farm_config_lock.hpp"

#include "commands/change_lock.hpp"
#include "error/library_errors.hpp"
#include "fenwold/platform/fs/write.hpp"

namespace fenwold::commands::farm {

std::expected<platform::fs::ExclusiveFileLock, error::RuntimeError> lock(
    const services::farm::FarmConfigFile& file) {
  if (auto created =
          platform::fs::create_directories(file.path.parent_path(), platform::fs::directory_mode);
      !created) {
    return std::unexpected(error::io_error(created.error()));
  }
  return lock_for_change(file.path);
}

}  // namespace fenwold::commands::farm
