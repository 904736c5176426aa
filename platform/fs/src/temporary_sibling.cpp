/*
 * Writes contents to a randomly named file in the target's folder and hands it back, already
 * synced, as a TemporarySibling that owns the name. Moving the file into place is left to the
 * caller, who takes path(), renames or links it, calls release() if the name is gone, and then
 * syncs the folder. Until release() the destructor unlinks the file, so an abandoned or failed
 * write cleans up after itself.
 */
#include "temporary_sibling.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::platform::fs {
namespace {

constexpr std::string_view name_characters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int name_attempts = 64;
// Narrowed by the umask when no mode is given: with 022 the file ends up as 0644.
constexpr mode_t default_file_mode = 0666;

// The name is ten characters whatever the target is called, so a long target name cannot push it
// past the system's limit.
std::string temporary_name() {
  std::string name = ".tmp";
  for (int i = 0; i < 6; ++i) {
    name.push_back(name_characters[arc4random_uniform(
        static_cast<std::uint32_t>(name_characters.size()))]);
  }
  return name;
}

std::expected<void, FsError> write_all(int descriptor,
                                       std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(FsError::from_errno(FsError::Step::Write));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
  return {};
}

}  // namespace

std::filesystem::path folder_of(const std::filesystem::path& target) {
  const std::filesystem::path parent = target.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

std::expected<TemporarySibling, FsError> TemporarySibling::write(
    const std::filesystem::path& target,
    std::span<const std::uint8_t> contents, std::optional<mode_t> mode) {
  const std::filesystem::path folder = folder_of(target);
  for (int attempt = 0;; ++attempt) {
    std::filesystem::path candidate = folder / temporary_name();
    const int descriptor =
        ::open(candidate.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               mode.value_or(default_file_mode));
    if (descriptor < 0) {
      // Attempts count from 0, so the 64th collision, at attempt 63, is returned as an error.
      if (errno == EEXIST && attempt + 1 < name_attempts) {
        continue;
      }
      return std::unexpected(FsError::from_errno(FsError::Step::Open));
    }
    const FileDescriptor file(descriptor);
    // Takes over the name straight after creation, so every return below that fails also unlinks
    // the file.
    TemporarySibling sibling(std::move(candidate));
    // The umask may have narrowed the mode; set it exactly before any byte.
    if (mode && ::fchmod(file.get(), *mode) != 0) {
      return std::unexpected(FsError::from_errno(FsError::Step::SetMode));
    }
    FENWOLD_TRY(write_all(file.get(), contents));
    if (::fsync(file.get()) != 0) {
      return std::unexpected(FsError::from_errno(FsError::Step::Sync));
    }
    return sibling;
  }
}

// Empties the source's path, so that only one of the two objects unlinks the file.
TemporarySibling::TemporarySibling(TemporarySibling&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporarySibling::~TemporarySibling() {
  if (!path_.empty()) {
    ::unlink(path_.c_str());
  }
}

std::expected<void, FsError> sync_folder(const std::filesystem::path& folder) {
  const int descriptor =
      ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Sync));
  }
  const FileDescriptor directory(descriptor);
  if (::fsync(directory.get()) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Sync));
  }
  return {};
}

}  // namespace fenwold::platform::fs
