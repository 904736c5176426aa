#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include <fenwold_runtime_paths/paths.hpp>
#include <fenwold_runtime_paths/selection.hpp>

#include "ulvo/error.hpp"

// Where the worker keeps its files: below each root of the chosen path
// profile, in "workers/ulvo".
namespace ulvo::paths {

inline constexpr const char* profile_variable = "ULVO_PATHS_PROFILE";
inline constexpr const char* repo_local_root_variable = "ULVO_PATHS_REPO_LOCAL_ROOT";

struct UlvoRuntimePaths {
  std::filesystem::path config_path;    // "config.toml" in the config root's folder
  std::filesystem::path logs_dir;       // the logs root's folder
  std::filesystem::path identity_path;  // "identity.secret.json" in the secrets root's folder
  std::filesystem::path state_path;     // "trade-listing/state.json" in the data root's folder

  friend bool operator==(const UlvoRuntimePaths&, const UlvoRuntimePaths&) = default;
};

// The selection from the two variables' raw values (none: unset). The
// profile must be exactly "interactive_user", "service_host" or
// "repo_local" and valid UTF-8; unset is "interactive_user" labelled
// "default". A root, even an empty one, is kept whatever the profile.
std::expected<fenwold_runtime_paths::FenwoldRuntimePathSelection, UlvoError>
path_selection_from(const std::optional<std::string>& profile,
                    const std::optional<std::string>& repo_local_root);

// path_selection_from with ULVO_PATHS_PROFILE and ULVO_PATHS_REPO_LOCAL_ROOT.
std::expected<fenwold_runtime_paths::FenwoldRuntimePathSelection, UlvoError>
process_path_selection_with_sources();

// The four paths for `profile`; a repo-local root is needed by repo_local
// only and ignored otherwise. Reads no variable and creates nothing.
std::expected<UlvoRuntimePaths, UlvoError> resolve_runtime_paths_with_resolver(
    const fenwold_runtime_paths::FenwoldPathResolver& resolver,
    fenwold_runtime_paths::FenwoldPathProfile profile,
    const std::optional<std::filesystem::path>& repo_local_root);

// The four paths inside the worker's own folders: `worker_roots` is a
// profile's roots namespaced to "workers/ulvo".
UlvoRuntimePaths runtime_paths_in(const fenwold_runtime_paths::FenwoldPaths& worker_roots);

// The process's selection resolved for the host.
std::expected<UlvoRuntimePaths, UlvoError> default_runtime_paths_for_process();

}  // namespace ulvo::paths
