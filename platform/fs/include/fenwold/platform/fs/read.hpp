#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// A file open for reading, closed when released. Lets a caller read into a
// buffer of its own, such as one that is wiped afterwards.
class ReadableFile {
 public:
  static std::expected<ReadableFile, FsError> open(
      const std::filesystem::path& path);

  ReadableFile(ReadableFile&& other) noexcept;
  ReadableFile& operator=(ReadableFile&& other) noexcept;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;
  ~ReadableFile();

  // The file's size in bytes at this moment.
  std::expected<std::size_t, FsError> size() const;
  // Reads until `buffer` is full or the file ends; returns the bytes read.
  std::expected<std::size_t, FsError> read(std::span<std::uint8_t> buffer);

 private:
  explicit ReadableFile(int descriptor) : descriptor_(descriptor) {}

  int descriptor_;
};

// The whole content of the file at `path`.
std::expected<std::string, FsError> read_file(const std::filesystem::path& path);

}  // namespace fenwold::platform::fs
