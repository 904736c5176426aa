#include "fenwold/platform/fs/status.hpp"

#include <cerrno>

#include <sys/stat.h>

namespace fenwold::platform::fs {

std::expected<bool, FsError> path_exists(const std::filesystem::path& path) {
  // The link itself first: most paths asked about are missing or are no
  // link, and one call answers for them.
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) {
      return false;
    }
    return std::unexpected(FsError::from_errno(FsError::Step::Status));
  }
  if (!S_ISLNK(status.st_mode) || ::stat(path.c_str(), &status) == 0) {
    return true;
  }
  if (errno != ENOENT) {
    return std::unexpected(FsError::from_errno(FsError::Step::Status));
  }
  return std::unexpected(FsError(FsError::Step::Status, Refusal::dangling_link));
}

bool is_present(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

}  // namespace fenwold::platform::fs
