#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include <sys/types.h>

#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_manager/instance_record.hpp"
#include "fenwold_runtime_manager/paths.hpp"

namespace fenwold_runtime_manager::lifecycle {

using error::FenwoldRuntimeManagerError;
using model::ManagedRuntimeInstanceRecord;
using paths::ManagedRuntimeInstancePaths;

inline constexpr mode_t executable_mode = 0755;

// Creates the install, state, logs, run and secrets folders in that order,
// with missing parents (0777 less the umask; the secrets folder 0700). The
// first failure is DirectoryCreate naming that folder.
std::expected<void, FenwoldRuntimeManagerError> ensure_instance_layout(
    const ManagedRuntimeInstancePaths& paths);

// Creates the parent folder of `path` with missing ancestors; a bare name
// needs none. Failure: DirectoryCreate naming the parent.
std::expected<void, FenwoldRuntimeManagerError> ensure_parent_dir(
    const std::filesystem::path& path);

// Sets exactly `mode` on `path` (links followed). Failures: ManagedFileRead
// when its status cannot be read, PermissionsSet when the mode cannot be set.
std::expected<void, FenwoldRuntimeManagerError> apply_mode(const std::filesystem::path& path,
                                                           mode_t mode);
std::expected<void, FenwoldRuntimeManagerError> set_executable_mode(
    const std::filesystem::path& path);

// Replaces the file at `path` whole with `contents`, byte for byte, through
// a temporary sibling that is 0600 before its first byte, so the secret is
// never readable by others nor seen half written. Creates the parent
// folder. Failure: ManagedFileWrite.
std::expected<void, FenwoldRuntimeManagerError> write_secret_file(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents);

// The TOML text of "instance.toml" for `record`, as write_instance_metadata
// writes it; a path that is not UTF-8 cannot be written. Failure:
// MetadataSerialize.
std::expected<std::string, FenwoldRuntimeManagerError> instance_metadata_text(
    const ManagedRuntimeInstanceRecord& record);

// Writes `record` as "instance.toml" in the state folder, replacing it
// atomically, after ensure_instance_layout. Failures: MetadataSerialize
// (nothing written), MetadataWrite.
std::expected<void, FenwoldRuntimeManagerError> write_instance_metadata(
    const ManagedRuntimeInstancePaths& paths, const ManagedRuntimeInstanceRecord& record);

// Removes `path` and, for a folder, everything below it; a link is removed
// itself, never what it leads to. A missing path is done. Failures:
// ManagedFileRead (its status), ManagedPathRemove.
std::expected<void, FenwoldRuntimeManagerError> remove_path_if_exists(
    const std::filesystem::path& path);

// remove_path_if_exists on the install, state, logs, run and secrets
// folders, in that order, then on what an install that was killed left
// beside the install folder (see extract_binary_archive); the first
// failure stops it. The caller holds the instance's lock, whose file
// stays.
std::expected<void, FenwoldRuntimeManagerError> remove_instance_artifacts(
    const ManagedRuntimeInstancePaths& paths);

}  // namespace fenwold_runtime_manager::lifecycle
