#include "fenwold/platform/fs/sibling_file.hpp"

#include <cerrno>
#include <utility>

#include <unistd.h>

#include "fenwold/platform/fs/leftovers.hpp"
#include "fenwold/platform/result/try.hpp"
#include "staged_file.hpp"

namespace fenwold::platform::fs {

std::expected<SiblingFile, FsError> SiblingFile::create(const std::filesystem::path& target) {
  remove_stale_staged_files(folder_of(target));
  auto created = create_sibling(target, default_file_mode);
  FENWOLD_TRY(created);
  return SiblingFile(target, std::move(created->second));
}

SiblingFile::SiblingFile(SiblingFile&& other) noexcept
    : target_(std::move(other.target_)), path_(std::exchange(other.path_, {})) {}

SiblingFile::~SiblingFile() {
  if (!path_.empty()) {
    ::unlink(path_.c_str());
  }
}

std::expected<bool, FsError> SiblingFile::move_into_place() {
  // link(2) never replaces an existing name, so a file that got there
  // first wins.
  if (::link(path_.c_str(), target_.c_str()) != 0) {
    if (errno == EEXIST) {
      return false;
    }
    return std::unexpected(FsError::from_errno(FsError::Step::Link));
  }
  // The file is in place whatever becomes of its old name: one that stays
  // is only a second link to it, and goes as a stale sibling later.
  ::unlink(path_.c_str());
  path_.clear();
  FENWOLD_TRY(sync_folder(folder_of(target_)));
  return true;
}

}  // namespace fenwold::platform::fs
