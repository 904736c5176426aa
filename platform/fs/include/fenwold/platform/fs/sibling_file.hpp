#pragma once

#include <expected>
#include <filesystem>

#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// An empty file under a fresh hidden name beside `target` ("." + its name
// + ".tmp" + six random characters), for contents that a program can only
// write through a name of their own, such as a database, and that must
// appear at `target` whole or not at all. The file is removed when the
// SiblingFile is released, unless it was moved into place; one that a
// killed process left, and its journal, go with a later write into the
// same folder (remove_stale_staged_files).
class SiblingFile {
 public:
  // Creates the file with 0644 less the umask. The folder must exist.
  static std::expected<SiblingFile, FsError> create(const std::filesystem::path& target);

  SiblingFile(SiblingFile&& other) noexcept;
  SiblingFile& operator=(SiblingFile&&) = delete;
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;
  ~SiblingFile();

  const std::filesystem::path& path() const { return path_; }

  // Gives the file the target's name, unless something is there already:
  // false then, and the target untouched. The folder is flushed after.
  std::expected<bool, FsError> move_into_place();

 private:
  SiblingFile(std::filesystem::path target, std::filesystem::path path)
      : target_(std::move(target)), path_(std::move(path)) {}

  std::filesystem::path target_;
  std::filesystem::path path_;  // Empty once moved
};

}  // namespace fenwold::platform::fs
