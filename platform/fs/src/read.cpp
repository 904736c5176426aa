#include "fenwold/platform/fs/read.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fenwold::platform::fs {

std::expected<ReadableFile, FsError> ReadableFile::open(
    const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  return ReadableFile(descriptor);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

ReadableFile::~ReadableFile() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

std::expected<std::size_t, FsError> ReadableFile::size() const {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Read));
  }
  return static_cast<std::size_t>(status.st_size);
}

std::expected<std::size_t, FsError> ReadableFile::read(
    std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t count =
        ::read(descriptor_, buffer.data() + filled, buffer.size() - filled);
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
  if (!file) {
    return std::unexpected(file.error());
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
    if (!count) {
      return std::unexpected(count.error());
    }
    contents.resize(start + *count);
    if (*count < chunk) {
      return contents;
    }
  }
}

}  // namespace fenwold::platform::fs
