#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "fenwold_runtime_manager/error.hpp"

namespace fenwold_runtime_manager::lifecycle {

using error::FenwoldRuntimeManagerError;

// The whole text of a managed runtime's secret file, exactly as stored (a
// final line break kept). The path comes from the registry, which any
// local process may edit, so only a regular file that lies inside
// `secrets_root` is read: not a symlink, nor a file reached through a
// symlinked folder that leads out of the root. Failure: ManagedFileRead
// with the path as given and the cause (the system's error, "not inside
// the secrets root {root}", "not a regular file", or text that is not
// UTF-8).
std::expected<std::string, FenwoldRuntimeManagerError> read_secret_file(
    const std::filesystem::path& path, const std::filesystem::path& secrets_root);

}  // namespace fenwold_runtime_manager::lifecycle
