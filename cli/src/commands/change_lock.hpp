#pragma once

#include <expected>
#include <filesystem>

#include "fenwold/platform/fs/lock.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::commands {

// Waits for the exclusive lock of `file` (its sibling "{file}.lock"), which
// every command that reads, changes and rewrites that file holds from the
// read to the write, so that two of them at once never lose one's change.
// The file's folder must exist; a lock that cannot be taken is
// RuntimeError's I/O kind: "lock {lock file}: {cause}".
std::expected<platform::fs::ExclusiveFileLock, error::RuntimeError> lock_for_change(
    const std::filesystem::path& file);

}  // namespace fenwold::commands
