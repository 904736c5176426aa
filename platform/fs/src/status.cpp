#include "fenwold/platform/fs/status.hpp"

#include <cerrno>

#include <sys/stat.h>

namespace fenwold::platform::fs {

std::expected<bool, FsError> path_exists(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    return true;
  }
  if (errno != ENOENT) {
    return std::unexpected(FsError::from_errno(FsError::Step::Status));
  }
  if (::lstat(path.c_str(), &status) == 0) {
    return std::unexpected(FsError(FsError::Step::Status, Refusal::dangling_link));
  }
  return false;
}

bool is_present(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

}  // namespace fenwold::platform::fs
