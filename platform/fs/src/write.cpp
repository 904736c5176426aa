/*
 * Creates, replaces and removes whole files, so that a reader sees either the old contents or the
 * new, never a part. The writers stage the contents with StagedFile, then rename them over the
 * path or, for exclusive creation, link them to it, and finally sync the folder. They differ in
 * what happens beforehand: the atomic writers resolve links and refuse special files, while the
 * secret and exclusive ones use the path as given.
 */
#include "fenwold/platform/fs/write.hpp"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "fenwold/platform/result/try.hpp"
#include "links.hpp"
#include "staged_file.hpp"

namespace fenwold::platform::fs {
namespace {

// Follows links, so a link to a folder counts as one; a failed stat() counts as no folder.
bool is_folder(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A rename over a FIFO or a device would put a regular file where the
// system keeps a special one (a link to /dev/zero would replace the
// system's /dev/zero): those are refused as the readers refuse them. A
// folder is left to the rename, which fails with the system's own error.
std::expected<void, FsError> check_replaceable(const std::filesystem::path& target) {
  // lstat() does not follow links, so a link given here is itself refused as not regular.
  // write_file_atomic() therefore resolves links first.
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) {
    if (errno == ENOENT) {
      return {};
    }
    return std::unexpected(FsError::from_errno(FsError::Step::Status));
  }
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return std::unexpected(FsError(FsError::Step::Open, Refusal::not_regular_file));
  }
  return {};
}

// The rename that write_file_atomic and write_secret_file share.
std::expected<void, FsError> replace_file(const std::filesystem::path& path,
                                          std::span<const std::uint8_t> contents,
                                          std::optional<mode_t> mode) {
  auto staged = StagedFile::write(path, contents, mode);
  FENWOLD_TRY(staged);
  FENWOLD_TRY(staged->replace(path));
  // An error from this step arrives after the target has already been replaced.
  return sync_folder(folder_of(path));
}

}  // namespace

std::optional<mode_t> regular_file_mode(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  // Drops the file type bits: 0100644 becomes 0644.
  return status.st_mode & 07777;
}

// Works from the top down by recursion: for "a/b/c" with only "a" present, it makes "a/b" and then
// "a/b/c". Folders already made stay when a later one fails.
std::expected<void, FsError> create_directories(
    const std::filesystem::path& path, mode_t mode) {
  if (path.empty() || is_folder(path)) {
    return {};
  }
  const std::filesystem::path parent = path.parent_path();
  // The root is its own parent, so this comparison ends the recursion there.
  if (parent != path) {
    if (auto created = create_directories(parent, mode); !created) {
      return created;
    }
  }
  // Another process may create the folder between the check above and this call, so EEXIST is fine
  // as long as a folder is there.
  if (::mkdir(path.c_str(), mode & directory_mode) != 0 &&
      !(errno == EEXIST && is_folder(path))) {
    return std::unexpected(FsError::from_errno(FsError::Step::CreateDirectory));
  }
  return {};
}

std::expected<void, FsError> write_file_atomic(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents,
    std::optional<mode_t> mode) {
  const auto target = file_behind_links(path);
  FENWOLD_TRY(target);
  FENWOLD_TRY(check_replaceable(*target));
  return replace_file(*target, contents, mode);
}

std::expected<void, FsError> write_file_atomic(
    const std::filesystem::path& path, std::string_view contents,
    std::optional<mode_t> mode) {
  return write_file_atomic(path, as_bytes(contents), mode);
}

std::expected<void, FsError> rewrite_file_atomic(
    const std::filesystem::path& path, std::string_view contents) {
  // With no regular file at `path` there is no mode to keep, and the default less the umask
  // applies.
  return write_file_atomic(path, contents, regular_file_mode(path));
}

std::expected<void, FsError> write_secret_file(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents) {
  // Links are not resolved here: the rename replaces a link at `path` itself and leaves the file
  // it points to alone.
  return replace_file(path, contents, secret_file_mode);
}

std::expected<void, FsError> write_secret_file(
    const std::filesystem::path& path, std::string_view contents) {
  return write_secret_file(path, as_bytes(contents));
}

std::expected<CreateOutcome, FsError> create_file_exclusive(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents,
    std::optional<mode_t> mode) {
  auto staged = StagedFile::write(path, contents, mode);
  FENWOLD_TRY(staged);
  const auto linked = staged->link_as(path);
  FENWOLD_TRY(linked);
  if (!*linked) {
    // Returning destroys `staged`, which discards the unused contents; the existing file is
    // untouched.
    return CreateOutcome::AlreadyExists;
  }
  FENWOLD_TRY(sync_folder(folder_of(path)));
  return CreateOutcome::Created;
}

// Removes a link itself, not what it points to, and reports a missing file as an error.
std::expected<void, FsError> remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Remove));
  }
  return {};
}

}  // namespace fenwold::platform::fs
