#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// An exclusive flock on an open lock file, released when destroyed. Every
// process that changes the same file takes this lock around its whole
// load-change-save, so no change is lost to another's.
class ExclusiveFileLock {
 private:
  friend std::expected<std::optional<ExclusiveFileLock>, FsError> take_lock(
      const std::filesystem::path& lock_path, bool wait);
  explicit ExclusiveFileLock(int descriptor) : descriptor_(descriptor) {}

  FileDescriptor descriptor_;  // Closing it releases the flock
};

// How long a wait for a lock stays silent.
inline constexpr std::chrono::seconds lock_wait_notice_delay{1};

// Opens `lock_path`, creating it with mode 0600 when missing (never through
// a symlink), and waits until this process holds its exclusive flock. The
// lock file is a sibling of the file it guards and outlives the renames
// that replace that file. The folder must exist. A wait that lasts past
// lock_wait_notice_delay is told once on standard error, so a command that
// waits is not taken for one that hangs: "waiting for {file}: another
// fenwold command is changing it", naming the file the lock guards (the
// lock path without the ".lock" of lock_path_for).
std::expected<ExclusiveFileLock, FsError> lock_exclusive(
    const std::filesystem::path& lock_path);

// The same without waiting: none when another holder has the lock. For a
// holder that keeps the lock for its lifetime, so a second one fails
// clearly instead of waiting for ever.
std::expected<std::optional<ExclusiveFileLock>, FsError> try_lock_exclusive(
    const std::filesystem::path& lock_path);

// The sibling lock file of `path`: "{path}.lock".
std::filesystem::path lock_path_for(const std::filesystem::path& path);

}  // namespace fenwold::platform::fs
