#include "fenwold/platform/fs/fs_error.hpp"

#include <cerrno>

namespace fenwold::platform::fs {

FsError FsError::from_errno(Step step) {
  return FsError(step, std::error_code(errno, std::system_category()));
}

bool FsError::is_not_found() const {
  return code_ == std::errc::no_such_file_or_directory;
}

}  // namespace fenwold::platform::fs
