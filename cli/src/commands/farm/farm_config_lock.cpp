#include "commands/farm/farm_config_lock.hpp"

#include "commands/change_lock.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "services/farm/farm_config.hpp"

namespace fenwold::commands::farm {

std::expected<platform::fs::ExclusiveFileLock, output::RuntimeError> lock(
    const fenwold::config::PathsConfig& paths, services::farm::FarmConfigScope scope) {
  auto path = services::farm::config_path(paths, scope);
  FENWOLD_TRY(path);
  if (auto created =
          platform::fs::create_directories(path->parent_path(), platform::fs::directory_mode);
      !created) {
    return std::unexpected(
        output::RuntimeError::wrap(output::RuntimeError::Kind::Io, created.error().message()));
  }
  return lock_for_change(*path);
}

}  // namespace fenwold::commands::farm
