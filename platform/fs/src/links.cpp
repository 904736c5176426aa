#include "links.hpp"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "fenwold/platform/result/try.hpp"
#include "staged_file.hpp"

namespace fenwold::platform::fs {
namespace {

// Links a path may pass through before it counts as a loop, as the
// system counts them.
constexpr int max_link_hops = 40;

// In a sticky folder that anyone may write to, anyone may plant a link
// that leads elsewhere; the kernel follows one there only for its owner
// or the folder's owner, and so does this.
std::expected<void, FsError> check_may_follow(const std::filesystem::path& link,
                                              const struct stat& link_status) {
  struct stat folder {};
  if (::stat(folder_of(link).c_str(), &folder) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Status));
  }
  const bool shared_sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  if (shared_sticky && link_status.st_uid != ::geteuid() &&
      link_status.st_uid != folder.st_uid) {
    return std::unexpected(FsError::from_system(FsError::Step::Open, EACCES));
  }
  return {};
}

}  // namespace

std::expected<std::filesystem::path, FsError> file_behind_links(std::filesystem::path path,
                                                                const LinkStop& stop) {
  for (int hop = 0; hop < max_link_hops; ++hop) {
    if (stop && stop(path)) {
      return path;
    }
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) {
        return path;
      }
      return std::unexpected(FsError::from_errno(FsError::Step::Status));
    }
    if (!S_ISLNK(status.st_mode)) {
      return path;
    }
    FENWOLD_TRY(check_may_follow(path, status));
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) {
      return std::unexpected(FsError(FsError::Step::Status, error));
    }
    path = target.is_absolute() ? target : folder_of(path) / target;
  }
  return std::unexpected(FsError::from_system(FsError::Step::Status, ELOOP));
}

}  // namespace fenwold::platform::fs
