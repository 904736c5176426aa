/*
 * Takes the exclusive lock that belongs to a file and hands its ownership to the caller. A failure
 * becomes an I/O error naming the lock file, its path converted lossily so that any name can be
 * printed.
 */
#include "commands/change_lock.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::commands {

std::expected<platform::fs::ExclusiveFileLock, error::RuntimeError> lock_for_change(
    const std::filesystem::path& file) {
  const std::filesystem::path lock_path = platform::fs::lock_path_for(file);
  auto lock = platform::fs::lock_exclusive(lock_path);
  if (!lock) {
    return std::unexpected(error::RuntimeError::wrap(
        error::RuntimeError::Kind::Io,
        fmt::format("lock {}: {}", platform::text::to_lossy_utf8(lock_path.native()),
                    lock.error().message())));
  }
  return std::move(*lock);
}

}  // namespace fenwold::commands
