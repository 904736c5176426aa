/*
 * Makes the staging folders that stand beside an install folder and clears away those that an
 * earlier install left. Both sides rely on one name format, the install folder's name, a suffix
 * and a random tail, so a name built by fresh_install_sibling is one that stale_name recognizes.
 * looks_like_install_sibling is a broader test for names that could be mistaken for such folders.
 */
#include "install_siblings.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "fenwold_runtime_manager/instance_lock.hpp"

namespace fenwold_runtime_manager::lifecycle {

namespace {

using Kind = FenwoldRuntimeManagerError::Kind;

constexpr std::string_view staging_suffix = ".unpack-";
constexpr std::string_view replaced_suffix = ".previous-";
constexpr std::array stale_suffixes{staging_suffix, replaced_suffix};
constexpr std::string_view tail_characters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Shared by random_tail and stale_name. With another length, cleanup would no longer recognize
// folders left with tails of the old one.
constexpr std::size_t tail_length = 6;
constexpr int name_attempts = 64;

std::string random_tail() {
  std::string tail;
  for (std::size_t i = 0; i < tail_length; ++i) {
    // arc4random_uniform gives an index below 62, the number of characters, with no bias towards
    // the first ones.
    tail.push_back(tail_characters[arc4random_uniform(tail_characters.size())]);
  }
  return tail;
}

// Whether `name` is `install_name`, one of the suffixes and a random tail.
bool stale_name(std::string_view name, std::string_view install_name) {
  if (!name.starts_with(install_name)) {
    return false;
  }
  name.remove_prefix(install_name.size());
  return std::ranges::any_of(stale_suffixes, [&](std::string_view suffix) {
    // The exact length keeps longer names out. For install name "node", "node.unpack-Ab3dE9"
    // leaves ".unpack-Ab3dE9", which is 14 characters, 8 for the suffix and 6 for the tail, and
    // matches; "node.unpack-Ab3dE9x" does not.
    if (!name.starts_with(suffix) || name.size() != suffix.size() + tail_length) {
      return false;
    }
    return name.substr(suffix.size()).find_first_not_of(tail_characters) ==
           std::string_view::npos;
  });
}

}  // namespace

bool looks_like_install_sibling(std::string_view name) {
  return std::ranges::any_of(stale_suffixes, [&](std::string_view suffix) {
    // Finds the suffix at any position and ignores the tail, so it refuses more names than
    // stale_name would match.
    return name.find(suffix) != std::string_view::npos;
  });
}

std::expected<std::filesystem::path, FenwoldRuntimeManagerError> fresh_install_sibling(
    const std::filesystem::path& install_dir) {
  for (int attempt = 1;; ++attempt) {
    std::filesystem::path candidate = install_dir;
    candidate += std::string(staging_suffix) + random_tail();
    // mkdir fails when the name exists, so checking and claiming it are one step and two callers
    // cannot get the same folder.
    if (::mkdir(candidate.c_str(), fenwold::platform::fs::directory_mode) == 0) {
      return candidate;
    }
    // Only a name collision is worth another try, and at most 64 names are tried. Other errors
    // would come back with a new name too.
    if (errno != EEXIST || attempt == name_attempts) {
      return std::unexpected(FenwoldRuntimeManagerError(
          Kind::DirectoryCreate,
          {candidate.string(), std::error_code(errno, std::system_category()).message()}));
    }
  }
}

std::expected<void, FenwoldRuntimeManagerError> remove_stale_install_siblings(
    const std::filesystem::path& install_dir) {
  const std::filesystem::path folder = install_dir.parent_path();
  const std::string install_name = install_dir.filename().string();
  std::error_code failed;
  std::filesystem::directory_iterator entries(folder, failed);
  for (; !failed && entries != std::filesystem::directory_iterator();
       entries.increment(failed)) {
    const std::filesystem::path& sibling = entries->path();
    // When it cannot be told whether the lock file is there, the folder stays.
    if (stale_name(sibling.filename().string(), install_name) &&
        !fenwold::platform::fs::path_exists(instance_lock_path(sibling)).value_or(true)) {
      if (auto removed = remove_path_if_exists(sibling); !removed) {
        return removed;
      }
    }
  }
  // A parent folder that does not exist holds no leftovers, so that case counts as success.
  if (failed && failed != std::errc::no_such_file_or_directory) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::ManagedFileRead, {folder.string(), failed.message()}));
  }
  return {};
}

}  // namespace fenwold_runtime_manager::lifecycle
