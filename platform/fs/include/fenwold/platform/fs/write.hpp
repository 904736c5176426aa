#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include <sys/types.h>

#include "fenwold/platform/fs/fs_error.hpp"

namespace fenwold::platform::fs {

inline constexpr mode_t secret_file_mode = 0600;
inline constexpr mode_t secret_directory_mode = 0700;
inline constexpr mode_t directory_mode = 0755;

// Creates `path` and its missing ancestors, each new folder with `mode`
// less the umask and never writable by group or others (at most 0755),
// since another user could otherwise swap what this program keeps there;
// folders that exist are left as they are.
std::expected<void, FsError> create_directories(
    const std::filesystem::path& path, mode_t mode);

// Replaces the file at `path` whole, or creates it. A symbolic link at
// `path` is followed (through a chain of them, a loop failing with step
// Status): the file it leads to is replaced and the link stays. In a
// sticky folder that others may write to, a link is followed only when
// this process or the folder's owner owns it, as the kernel's
// protected-links rule allows; another's fails with "Permission denied"
// (step Open) and nothing is written. A FIFO, a device or a socket where
// the links end is refused with Refusal::not_regular_file (step Open) and
// left as it is; a folder there fails the rename. The
// contents go to a temporary file in that file's folder: one without a
// name (O_TMPFILE) where the filesystem allows, else a hidden sibling
// "." + the file's name + ".tmp" + six random characters, opened with
// O_CREAT|O_EXCL|O_NOFOLLOW. With `mode` it has exactly that mode before
// its first byte is written, without it 0644 less the umask. It is flushed
// to disk and renamed over the file, then the folder is flushed. When
// writing or renaming fails the temporary file is gone and the file is as
// it was; a failure to flush the folder after the rename is reported as
// well. Staged copies that killed writes left in the folder are removed
// (remove_stale_staged_files). The folder must exist.
std::expected<void, FsError> write_file_atomic(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents,
    std::optional<mode_t> mode = std::nullopt);
std::expected<void, FsError> write_file_atomic(
    const std::filesystem::path& path, std::string_view contents,
    std::optional<mode_t> mode = std::nullopt);

// `write_file_atomic` for a file the user may have narrowed or widened:
// a regular file at `path` (links followed) keeps its permission bits, a
// new file gets 0644 less the umask.
std::expected<void, FsError> rewrite_file_atomic(
    const std::filesystem::path& path, std::string_view contents);

// `write_file_atomic` with mode 0600, except that a link at `path` is
// replaced rather than followed: a secret is never written where a link
// points.
std::expected<void, FsError> write_secret_file(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents);
std::expected<void, FsError> write_secret_file(
    const std::filesystem::path& path, std::string_view contents);

enum class CreateOutcome { Created, AlreadyExists };

// Creates the file at `path` with `contents` and exactly `mode` (without
// one, 0644 less the umask), unless something already exists there, a
// dangling symbolic link included, which is then left untouched. The
// contents are written and flushed in a temporary file first, as
// write_file_atomic does, and linked into place, so `path` never shows
// part of them.
std::expected<CreateOutcome, FsError> create_file_exclusive(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents,
    std::optional<mode_t> mode);

// Removes the file at `path`; a missing file is an error whose
// `is_not_found` holds.
std::expected<void, FsError> remove_file(const std::filesystem::path& path);

}  // namespace fenwold::platform::fs
