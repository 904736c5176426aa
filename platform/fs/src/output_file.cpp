#include "fenwold/platform/fs/output_file.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "staged_file.hpp"

namespace fenwold::platform::fs {
namespace {

bool is_regular(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// Writes into what is at `path` in place, unless a regular file took its
// place after it was looked at: that one is replaced as any other.
std::expected<void, FsError> write_in_place(const std::filesystem::path& path,
                                            std::string_view contents) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  const FileDescriptor file(descriptor);
  if (is_regular(file.get())) {
    return rewrite_file_atomic(path, contents);
  }
  return write_all(file.get(), as_bytes(contents));
}

}  // namespace

std::expected<void, FsError> write_output_file(const std::filesystem::path& path,
                                               std::string_view contents) {
  struct stat status {};
  // A path that cannot be looked at is left to the atomic write, which
  // creates it or reports why it cannot.
  if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
    return rewrite_file_atomic(path, contents);
  }
  if (S_ISDIR(status.st_mode)) {
    return std::unexpected(
        FsError(FsError::Step::Open, std::error_code(EISDIR, std::system_category())));
  }
  return write_in_place(path, contents);
}

}  // namespace fenwold::platform::fs
