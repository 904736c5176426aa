#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "fenwold_runtime_manager/contract.hpp"
#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_paths/paths.hpp"

namespace fenwold_runtime_manager::paths {

using error::FenwoldRuntimeManagerError;
using model::FenwoldRuntimeManagementContract;

// The shared locations of one management mode under one path profile.
struct ManagedRuntimeSharedPaths {
  std::filesystem::path instance_registry_path;
  std::filesystem::path artifact_cache_dir;
  std::filesystem::path install_root;
  std::filesystem::path state_root;
  std::filesystem::path logs_root;
  std::filesystem::path run_root;
  std::filesystem::path secrets_root;

  friend bool operator==(const ManagedRuntimeSharedPaths&,
                         const ManagedRuntimeSharedPaths&) = default;
};

// The folders and files of one instance: each root joined with the runtime
// id and then the instance id.
struct ManagedRuntimeInstancePaths {
  std::filesystem::path install_dir;
  std::filesystem::path state_dir;
  std::filesystem::path logs_dir;
  std::filesystem::path run_dir;
  std::filesystem::path secrets_dir;
  std::filesystem::path pid_file_path;    // run_dir / "runtime.pid"
  std::filesystem::path stdout_log_path;  // logs_dir / "stdout.log"
  std::filesystem::path stderr_log_path;  // logs_dir / "stderr.log"
  std::filesystem::path metadata_path;    // state_dir / "instance.toml"

  friend bool operator==(const ManagedRuntimeInstancePaths&,
                         const ManagedRuntimeInstancePaths&) = default;
};

// The root that `root_class` names ("config", "data", "cache", "logs",
// "run", "secrets", exactly) joined with `relative`; RootClassUnknown with
// the class as written otherwise.
std::expected<std::filesystem::path, FenwoldRuntimeManagerError> root_class_path(
    const fenwold_runtime_paths::FenwoldPaths& roots, std::string_view root_class,
    std::string_view relative);

// The seven shared locations of `mode_name`, checked in this order: the mode
// exists (ModeNotFound), lists the profile (ModeProfileUnsupported), the
// roots resolve (Paths, the path error's own message), the mode has a path
// table (ModePathsMissing), each root class is known (RootClassUnknown, the
// first in field order). Computes paths only.
std::expected<ManagedRuntimeSharedPaths, FenwoldRuntimeManagerError> resolve_shared_paths(
    const FenwoldRuntimeManagementContract& contract,
    const fenwold_runtime_paths::FenwoldPathResolver& resolver,
    fenwold_runtime_paths::FenwoldPathProfile profile,
    const fenwold_runtime_paths::FenwoldPathOverrides& overrides, std::string_view mode_name);

// Succeeds when `id` names exactly one folder: not empty, not "." or "..",
// without "/", "\", NUL or another control character. Otherwise
// IdNotPathComponent with `what` ("runtime" or "instance") and the id.
std::expected<void, FenwoldRuntimeManagerError> validate_id_component(std::string_view what,
                                                                      std::string_view id);

// The instance's folders and files below the shared roots. Ids that are not
// one normal path component are refused (validate_id_component), so
// nothing derived from them can reach outside the roots.
std::expected<ManagedRuntimeInstancePaths, FenwoldRuntimeManagerError> resolve_instance_paths(
    const ManagedRuntimeSharedPaths& shared, std::string_view runtime_id,
    std::string_view instance_id);

// Whether `path` names something strictly below `folder`, whole component
// by whole component of their normal forms; no link is resolved, so a
// caller that must see through links resolves both first.
bool lies_below(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace fenwold_runtime_manager::paths
