#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include <sys/types.h>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

// New contents for a target, written and flushed to disk in the target's
// folder before they take a name there. Where the filesystem allows, the
// file has no name at all until then (O_TMPFILE), so a process killed on
// the way leaves nothing behind, unless it dies in the instant between
// naming the whole file and renaming it. Elsewhere it is a hidden sibling
// named "." + the target's name + ".tmp" + six random characters. A sibling is
// removed when the StagedFile is released without having been moved, and
// one that a killed process left, for this target or another, is removed
// by a later staging in the same folder (remove_stale_staged_files).
class StagedFile {
 public:
  // Stages `contents` for `target`: with `mode` the file has exactly that
  // mode before its first byte is written, without it 0644 less the umask.
  static std::expected<StagedFile, FsError> write(const std::filesystem::path& target,
                                                  std::span<const std::uint8_t> contents,
                                                  std::optional<mode_t> mode);

  // An empty staged file for `target`, open for writing, with its mode set
  // as write() sets it; the caller writes into descriptor() and calls
  // sync() before the file takes its name.
  static std::expected<StagedFile, FsError> open(const std::filesystem::path& target,
                                                 std::optional<mode_t> mode);
  int descriptor() const { return descriptor_.get(); }
  // Flushes the contents to disk. Step: Sync.
  std::expected<void, FsError> sync();

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Renames the file over `target` (a folder of the StagedFile's target).
  // When that fails nothing of the file is left.
  std::expected<void, FsError> replace(const std::filesystem::path& target);

  // Gives the file the further name `path` unless something is there
  // already, a dangling link included: false then, and `path` untouched.
  std::expected<bool, FsError> link_as(const std::filesystem::path& path);

 private:
  StagedFile(FileDescriptor descriptor, std::filesystem::path name)
      : descriptor_(std::move(descriptor)), name_(std::move(name)) {}

  // An empty file for `target` created with `mode` (less the umask),
  // unnamed where the filesystem allows.
  static std::expected<StagedFile, FsError> create(const std::filesystem::path& target,
                                                   mode_t mode);

  // Gives an unnamed file a fresh sibling name beside `target`.
  std::expected<void, FsError> name_beside(const std::filesystem::path& target);

  FileDescriptor descriptor_;   // The file itself, kept open while staged
  std::filesystem::path name_;  // Its sibling name; empty while it has none
};

// The mode of a file created without one, less the umask: never writable
// by group or others, since another user could otherwise change what this
// program reads back.
inline constexpr mode_t default_file_mode = 0644;

// Whether `name` has the form of a staged sibling's name: "." + at least
// one character + ".tmp" + six letters or digits.
bool is_staged_name(std::string_view name);

// Creates a hidden sibling of `target` under a fresh name with O_EXCL and
// `mode` (less the umask), open for writing.
std::expected<std::pair<FileDescriptor, std::filesystem::path>, FsError> create_sibling(
    const std::filesystem::path& target, mode_t mode);

inline std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The permission bits of the regular file at `path`, links followed; none
// when there is no such file.
std::optional<mode_t> regular_file_mode(const std::filesystem::path& path);

// Writes all of `bytes` to `descriptor`. Step: Write.
std::expected<void, FsError> write_all(int descriptor, std::span<const std::uint8_t> bytes);

// The folder that holds `target`: its parent, or "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& target);

// Flushes the folder's entries to disk so a rename or link survives a crash.
std::expected<void, FsError> sync_folder(const std::filesystem::path& folder);

}  // namespace fenwold::platform::fs
