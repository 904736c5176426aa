#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// The largest file read_file reads: every file this program reads is a
// small document, and a bound keeps a wrong path from filling memory.
inline constexpr std::size_t max_read_size = std::size_t{16} << 20;

// A regular file open for reading, closed when released. Lets a caller
// read into a buffer of its own, such as one that is wiped afterwards.
class ReadableFile {
 public:
  // Opens `path`, symbolic links followed. A FIFO, a device or a socket is
  // refused with Refusal::not_regular_file without waiting for a writer; a
  // folder opens, and reading it fails with "Is a directory". A link to
  // nothing fails with Refusal::dangling_link rather than as "not found".
  // Step: Open.
  static std::expected<ReadableFile, FsError> open(
      const std::filesystem::path& path);

  // The file's size in bytes at this moment.
  std::expected<std::size_t, FsError> size() const;
  // Reads until `buffer` is full or the file ends; returns the bytes read.
  std::expected<std::size_t, FsError> read(std::span<std::uint8_t> buffer);

 private:
  explicit ReadableFile(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

  FileDescriptor descriptor_;
};

// The whole content of the regular file at `path`, opened as
// ReadableFile::open does. A file of more than max_read_size bytes, or one
// that grows past it while being read, fails with Refusal::too_large
// (step Read). The one reader for every file this program reads.
std::expected<std::string, FsError> read_file(const std::filesystem::path& path);

}  // namespace fenwold::platform::fs
