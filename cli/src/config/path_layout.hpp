#pragma once

#include <expected>
#include <filesystem>

#include "error/runtime_error.hpp"
#include "fenwold_runtime_paths/paths.hpp"
#include "config/env_values.hpp"
#include "config/environment.hpp"
#include "config/paths_config.hpp"

namespace fenwold::config {

// The path profile (FENWOLD_CLI_PATHS_PROFILE: interactive_user, the
// default, or repo_local with FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT), its
// roots, the client's and the shared namespaces and the two configuration
// file locations.
std::expected<PathsConfig, error::RuntimeError> resolve_paths_config(
    const Environment& environment, const EnvFileValues& env_file,
    const std::filesystem::path& current_dir,
    const fenwold_runtime_paths::FenwoldPathResolver& resolver);

// The legacy locations below HOME that exist; nothing is moved or read.
MigrationConfig detect_legacy_paths(const Environment& environment, const PathsConfig& paths);

}  // namespace fenwold::config
