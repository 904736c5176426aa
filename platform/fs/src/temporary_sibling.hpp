#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>

#include <sys/types.h>

#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// A temporary file beside a target, removed when released unless it has
// been moved into place.
class TemporarySibling {
 public:
  // Creates ".tmp" and six random characters in the target's folder with
  // O_CREAT|O_EXCL|O_NOFOLLOW, gives it exactly `mode` when one is set,
  // writes `contents` and flushes them to disk.
  static std::expected<TemporarySibling, FsError> write(
      const std::filesystem::path& target,
      std::span<const std::uint8_t> contents, std::optional<mode_t> mode);

  TemporarySibling(TemporarySibling&& other) noexcept;
  TemporarySibling& operator=(TemporarySibling&&) = delete;
  TemporarySibling(const TemporarySibling&) = delete;
  TemporarySibling& operator=(const TemporarySibling&) = delete;
  ~TemporarySibling();

  const std::filesystem::path& path() const { return path_; }
  // The file now lives under another name: nothing to remove.
  void release() { path_.clear(); }

 private:
  explicit TemporarySibling(std::filesystem::path path)
      : path_(std::move(path)) {}

  std::filesystem::path path_;
};

// The folder that holds `target`: its parent, or "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& target);

// Flushes the folder's entries to disk so a rename or link survives a crash.
std::expected<void, FsError> sync_folder(const std::filesystem::path& folder);

}  // namespace fenwold::platform::fs
