#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/result/try.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fenwold::platform::fs {

namespace {

// The error of an open that found nothing: a link that leads nowhere is
// told apart from a missing file.
FsError missing_or_dangling(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    return FsError(FsError::Step::Open, Refusal::dangling_link);
  }
  return FsError::from_system(FsError::Step::Open, ENOENT);
}

}  // namespace

std::expected<ReadableFile, FsError> ReadableFile::open(
    const std::filesystem::path& path) {
  // Non-blocking, so a FIFO does not wait for a writer before it can be
  // refused; a regular file reads the same either way.
  const int descriptor =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) {
    if (errno == ENOENT) {
      return std::unexpected(missing_or_dangling(path));
    }
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  ReadableFile file{FileDescriptor(descriptor)};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  // A folder opens and then fails to read with the system's own "Is a
  // directory"; other kinds are refused here.
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return std::unexpected(FsError(FsError::Step::Open, Refusal::not_regular_file));
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  return file;
}

std::expected<std::size_t, FsError> ReadableFile::size() const {
  struct stat status {};
  if (::fstat(descriptor_.get(), &status) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Read));
  }
  return static_cast<std::size_t>(status.st_size);
}

std::expected<std::size_t, FsError> ReadableFile::read(
    std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t count =
        ::read(descriptor_.get(), buffer.data() + filled, buffer.size() - filled);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(FsError::from_errno(FsError::Step::Read));
    }
    if (count == 0) {
      break;
    }
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

std::expected<std::string, FsError> read_file(
    const std::filesystem::path& path) {
  auto file = ReadableFile::open(path);
  FENWOLD_TRY(file);
  const FsError too_large(FsError::Step::Read, Refusal::too_large);
  const auto size = file->size();
  FENWOLD_TRY(size);
  if (*size > max_read_size) {
    return std::unexpected(too_large);
  }
  std::string contents;
  // Read in chunks to the end: the size is only a hint for files that grow
  // or report no size.
  constexpr std::size_t chunk = 64 * 1024;
  for (;;) {
    const std::size_t start = contents.size();
    contents.resize(start + chunk);
    const auto count = file->read(std::span(
        reinterpret_cast<std::uint8_t*>(contents.data()) + start, chunk));
    FENWOLD_TRY(count);
    contents.resize(start + *count);
    if (contents.size() > max_read_size) {
      return std::unexpected(too_large);
    }
    if (*count < chunk) {
      return contents;
    }
  }
}

}  // namespace fenwold::platform::fs
