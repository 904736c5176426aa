/*
 * Prepares a file's new contents out of sight and then gives them their final name in one step. A
 * StagedFile starts out unnamed or, where that is refused, as a hidden sibling; name_ records
 * which, and replace(), link_as() and the destructor all go by it. Callers write to the
 * descriptor, sync it, then replace or link, and last sync the folder. The helpers for writing,
 * naming and syncing are shared with the other writers in this folder.
 */
#include "staged_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fenwold/platform/fs/leftovers.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::platform::fs {
namespace {

// Serves both to make names and to recognise them in is_staged_name(), so a character dropped here
// makes siblings already on disk unrecognisable.
constexpr std::string_view name_characters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t random_length = 6;
constexpr std::string_view staged_marker = ".tmp";
// Bounds the retries in create_sibling() and name_beside(). With 62 characters in six places there
// are about 57 billion endings, so a second try is already rare.
constexpr int name_attempts = 64;
// How much of the target's name a sibling repeats, so that "." + it +
// ".tmp" + the random characters stays within the system's 255 bytes.
constexpr std::size_t max_repeated_name = 255 - 5 - random_length;

// What every sibling name of `target` starts with.
std::string sibling_prefix(const std::filesystem::path& target) {
  // Appended piece by piece: "." + a temporary string has g++ 12 warn of
  // an overlapping copy (-Wrestrict) that cannot happen.
  std::string prefix = ".";
  // A 250-byte name is cut to 244 bytes, and 1 + 244 + 4 + 6 gives exactly 255.
  prefix += target.filename().string().substr(0, max_repeated_name);
  prefix += staged_marker;
  return prefix;
}

// Builds a candidate only: "dir/a.txt" may give "dir/.a.txt.tmpAb12Cd". Nothing here checks that
// the name is free, so callers must claim it with a call that fails on an existing name.
std::filesystem::path fresh_sibling(const std::filesystem::path& target) {
  std::string name = sibling_prefix(target);
  for (std::size_t i = 0; i < random_length; ++i) {
    name.push_back(name_characters[arc4random_uniform(
        static_cast<std::uint32_t>(name_characters.size()))]);
  }
  return folder_of(target) / name;
}

// Gives the unnamed file open as `descriptor` the name `path`; false when
// something is there already.
std::expected<bool, FsError> link_unnamed(int descriptor, const std::filesystem::path& path) {
  // The /proc entry is a link to the open file, and AT_SYMLINK_FOLLOW makes linkat() name that
  // file instead of the entry itself. This needs /proc to be mounted.
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  if (errno == EEXIST) {
    return false;
  }
  return std::unexpected(FsError::from_errno(FsError::Step::Link));
}

}  // namespace

bool is_staged_name(std::string_view name) {
  // The shortest match has 2 + 4 + 6 = 12 characters, such as ".a.tmpAb12Cd". Checking the length
  // first also keeps the subtractions below from wrapping around.
  if (name.size() < 2 + staged_marker.size() + random_length || !name.starts_with('.')) {
    return false;
  }
  const std::string_view random = name.substr(name.size() - random_length);
  return name.substr(0, name.size() - random_length).ends_with(staged_marker) &&
         random.find_first_not_of(name_characters) == std::string_view::npos;
}

// Loops because write(2) may take only part of the bytes: if it takes 4 of 10, the span shrinks to
// the last 6 and the next call goes on from there. After an error, earlier parts may already be in
// the file.
std::expected<void, FsError> write_all(int descriptor, std::span<const std::uint8_t> bytes) {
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

std::filesystem::path folder_of(const std::filesystem::path& target) {
  const std::filesystem::path parent = target.parent_path();
  // An empty path cannot be opened as a folder, so a bare name has to yield ".".
  return parent.empty() ? std::filesystem::path(".") : parent;
}

std::expected<StagedFile, FsError> StagedFile::write(const std::filesystem::path& target,
                                                     std::span<const std::uint8_t> contents,
                                                     std::optional<mode_t> mode) {
  auto staged = open(target, mode);
  FENWOLD_TRY(staged);
  // If this or the sync fails, the destructor of `staged` discards the partial file, and the
  // target has not been touched.
  FENWOLD_TRY(write_all(staged->descriptor(), contents));
  FENWOLD_TRY(staged->sync());
  return std::move(*staged);
}

std::expected<StagedFile, FsError> StagedFile::open(const std::filesystem::path& target,
                                                    std::optional<mode_t> mode) {
  // Creation alone does not settle the mode: 0666 under a umask of 022 gives 0644, which the
  // fchmod() below turns back into 0666. Without a mode the umask's result stands.
  auto staged = create(target, mode.value_or(default_file_mode));
  FENWOLD_TRY(staged);
  // The umask may have narrowed the mode; set it exactly before any byte.
  if (mode && ::fchmod(staged->descriptor(), *mode) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::SetMode));
  }
  return std::move(*staged);
}

std::expected<void, FsError> StagedFile::sync() {
  if (::fsync(descriptor_.get()) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Sync));
  }
  return {};
}

std::expected<StagedFile, FsError> StagedFile::create(const std::filesystem::path& target,
                                                      mode_t mode) {
  remove_stale_staged_files(folder_of(target));
  // O_EXCL must stay out of these flags: combined with O_TMPFILE it would forbid giving the file a
  // name later.
  const int unnamed =
      ::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (unnamed >= 0) {
    // The empty name marks the file as unnamed, which sends replace() and link_as() through
    // link_unnamed().
    return StagedFile(FileDescriptor(unnamed), {});
  }
  // A filesystem without unnamed files refuses them with EOPNOTSUPP, a
  // kernel that predates them with EISDIR.
  if (errno != EOPNOTSUPP && errno != EISDIR) {
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  auto named = create_sibling(target, mode);
  FENWOLD_TRY(named);
  return StagedFile(std::move(named->first), std::move(named->second));
}

// O_EXCL makes the check for a free name and the creation a single step, so two processes cannot
// end up with the same sibling. Only a taken name is worth another try; any other error, or the
// 64th collision, is returned at once.
std::expected<std::pair<FileDescriptor, std::filesystem::path>, FsError> create_sibling(
    const std::filesystem::path& target, mode_t mode) {
  for (int attempt = 1;; ++attempt) {
    std::filesystem::path candidate = fresh_sibling(target);
    const int descriptor = ::open(candidate.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      return std::pair{FileDescriptor(descriptor), std::move(candidate)};
    }
    if (errno != EEXIST || attempt == name_attempts) {
      return std::unexpected(FsError::from_errno(FsError::Step::Open));
    }
  }
}

// The source's name is emptied explicitly, because a moved-from path has no guaranteed value and
// the source's destructor would unlink whatever it still held.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : descriptor_(std::move(other.descriptor_)), name_(std::exchange(other.name_, {})) {}

// Only a named sibling needs unlinking; the system frees an unnamed file once its last descriptor
// is closed.
StagedFile::~StagedFile() {
  if (!name_.empty()) {
    ::unlink(name_.c_str());
  }
}

std::expected<void, FsError> StagedFile::replace(const std::filesystem::path& target) {
  // rename(2) takes names only: an unnamed file gets one for the moment
  // between the two calls.
  if (name_.empty()) {
    FENWOLD_TRY(name_beside(target));
  }
  if (::rename(name_.c_str(), target.c_str()) != 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Rename));
  }
  // The sibling name is gone after the rename, so the destructor must not unlink it. When the
  // rename fails, name_ stays set and the destructor removes the sibling.
  name_.clear();
  return {};
}

// An unnamed file gets `path` directly. A named one keeps its sibling name as a second link until
// the destructor removes it, which leaves `path` in place.
std::expected<bool, FsError> StagedFile::link_as(const std::filesystem::path& path) {
  if (name_.empty()) {
    return link_unnamed(descriptor_.get(), path);
  }
  // link(2) never replaces an existing name, so an earlier file wins.
  if (::link(name_.c_str(), path.c_str()) == 0) {
    return true;
  }
  if (errno == EEXIST) {
    return false;
  }
  return std::unexpected(FsError::from_errno(FsError::Step::Link));
}

std::expected<void, FsError> StagedFile::name_beside(const std::filesystem::path& target) {
  for (int attempt = 1;; ++attempt) {
    std::filesystem::path candidate = fresh_sibling(target);
    const auto linked = link_unnamed(descriptor_.get(), candidate);
    FENWOLD_TRY(linked);
    if (*linked) {
      name_ = std::move(candidate);
      return {};
    }
    if (attempt == name_attempts) {
      // link_unnamed() reports a taken name as false and not as an error, so the error is built
      // here from EEXIST.
      return std::unexpected(FsError::from_system(FsError::Step::Link, EEXIST));
    }
  }
}

// Syncing a file does not cover the folder entry that names it, so this has to follow the rename
// or link.
std::expected<void, FsError> sync_folder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
