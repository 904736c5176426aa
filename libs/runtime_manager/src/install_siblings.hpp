#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "fenwold_runtime_manager/error.hpp"

namespace fenwold_runtime_manager::lifecycle {

using error::FenwoldRuntimeManagerError;

// The folders an install keeps beside the install folder while it runs,
// named "{install folder}.unpack-" and six random letters or digits. The
// caller holds the instance's lock.

// Whether an install folder named `name` would read as the staging or
// replaced folder of another instance's install ("{name}.unpack-…",
// "{name}.previous-…"), which that install removes.
bool looks_like_install_sibling(std::string_view name);

// A fresh, empty staging folder beside `install_dir`, with the mode of
// every folder of the layout (0755 less the umask). Failure:
// DirectoryCreate.
std::expected<std::filesystem::path, FenwoldRuntimeManagerError> fresh_install_sibling(
    const std::filesystem::path& install_dir);

// Removes what an install that was killed left beside `install_dir`: its
// staging folders and the ".previous-" folders earlier installs moved a
// replaced installation to. A folder of such a name that has a lock file
// of its own is the install folder of an instance so named and stays.
// Failures: ManagedFileRead (the folder cannot be listed),
// ManagedPathRemove.
std::expected<void, FenwoldRuntimeManagerError> remove_stale_install_siblings(
    const std::filesystem::path& install_dir);

}  // namespace fenwold_runtime_manager::lifecycle
