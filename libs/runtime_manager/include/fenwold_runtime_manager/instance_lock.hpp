#pragma once

#include <expected>
#include <filesystem>

#include "fenwold/platform/fs/lock.hpp"
#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_manager/paths.hpp"

namespace fenwold_runtime_manager::lifecycle {

using error::FenwoldRuntimeManagerError;
using paths::ManagedRuntimeInstancePaths;

// The exclusive lock of one instance. Each action that changes the
// instance's folders or its process (install, uninstall, start, stop,
// restart) holds it throughout, so two commands on one instance run one
// after the other; it is released when destroyed.
using InstanceLock = fenwold::platform::fs::ExclusiveFileLock;

// The lock file of the instance whose install folder is `install_dir`:
// "{install_dir}.lock", beside it. It is never removed, so that every
// holder locks the same file, and its presence marks a folder beside it as
// an instance's install folder.
std::filesystem::path instance_lock_path(const std::filesystem::path& install_dir);

// Waits until this process holds the instance's lock, creating the lock
// file and the folders above it when missing. Failures: DirectoryCreate,
// InstanceLock naming the lock file.
std::expected<InstanceLock, FenwoldRuntimeManagerError> lock_instance(
    const ManagedRuntimeInstancePaths& paths);

}  // namespace fenwold_runtime_manager::lifecycle
