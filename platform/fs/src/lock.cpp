#include "fenwold/platform/fs/lock.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::platform::fs {

std::expected<std::optional<ExclusiveFileLock>, FsError> take_lock(
    const std::filesystem::path& lock_path, bool wait) {
  const int descriptor =
      ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
             secret_file_mode);
  if (descriptor < 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  ExclusiveFileLock lock(descriptor);
  while (::flock(descriptor, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (!wait && errno == EWOULDBLOCK) {
      return std::nullopt;
    }
    if (errno != EINTR) {
      return std::unexpected(FsError::from_errno(FsError::Step::Lock));
    }
  }
  return std::optional<ExclusiveFileLock>(std::move(lock));
}

std::expected<ExclusiveFileLock, FsError> lock_exclusive(
    const std::filesystem::path& lock_path) {
  auto taken = take_lock(lock_path, true);
  FENWOLD_TRY(taken);
  return std::move(**taken);
}

std::expected<std::optional<ExclusiveFileLock>, FsError> try_lock_exclusive(
    const std::filesystem::path& lock_path) {
  return take_lock(lock_path, false);
}

std::filesystem::path lock_path_for(const std::filesystem::path& path) {
  std::filesystem::path lock_path = path;
  lock_path += ".lock";
  return lock_path;
}

}  // namespace fenwold::platform::fs
