#include "fenwold/platform/fs/write.hpp"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "temporary_sibling.hpp"

namespace fenwold::platform::fs {
namespace {

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool is_folder(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::expected<void, FsError> create_directories(
    const std::filesystem::path& path, mode_t mode) {
  if (path.empty() || is_folder(path)) {
    return {};
  }
  const std::filesystem::path parent = path.parent_path();
  if (parent != path) {
    if (auto created = create_directories(parent, mode); !created) {
      return created;
    }
  }
  if (::mkdir(path.c_str(), mode) != 0 &&
      !(errno == EEXIST && is_folder(path))) {
    return std::unexpected(FsError::from_errno(FsError::Step::CreateDirectory));
  }
  return {};
}

std::expected<void, FsError> write_file_atomic(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents,
    std::optional<mode_t> mode) {
  auto sibling = TemporarySibling::write(path, contents, mode);
  if (!sibling) {
    return std::unexpected(sibling.error());
  }
  if (::rename(sibling->path().c_str(), path.c_str()) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Rename));
  }
  sibling->release();
  return sync_folder(folder_of(path));
}

std::expected<void, FsError> write_file_atomic(
    const std::filesystem::path& path, std::string_view contents,
    std::optional<mode_t> mode) {
  return write_file_atomic(path, as_bytes(contents), mode);
}

std::expected<void, FsError> write_secret_file(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents) {
  return write_file_atomic(path, contents, secret_file_mode);
}

std::expected<void, FsError> write_secret_file(
    const std::filesystem::path& path, std::string_view contents) {
  return write_secret_file(path, as_bytes(contents));
}

std::expected<CreateOutcome, FsError> create_file_exclusive(
    const std::filesystem::path& path, std::span<const std::uint8_t> contents,
    mode_t mode) {
  {
    auto sibling = TemporarySibling::write(path, contents, mode);
    if (!sibling) {
      return std::unexpected(sibling.error());
    }
    // link(2) never replaces an existing name, so an earlier file wins.
    if (::link(sibling->path().c_str(), path.c_str()) != 0) {
      if (errno == EEXIST) {
        return CreateOutcome::AlreadyExists;
      }
      return std::unexpected(FsError::from_errno(FsError::Step::Link));
    }
  }
  if (auto synced = sync_folder(folder_of(path)); !synced) {
    return std::unexpected(synced.error());
  }
  return CreateOutcome::Created;
}

std::expected<void, FsError> remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Remove));
  }
  return {};
}

}  // namespace fenwold::platform::fs
