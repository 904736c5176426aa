/*
 * Implements the exclusive lock of the file-backed account store. The lock sits on a sibling of
 * the store file, so the caller can replace the store file itself while holding it.
 */
#include <memory>

#include <fmt/format.h>

#include "fenwold/platform/fs/lock.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold_nostr_accounts/store.hpp"

namespace fenwold_nostr_accounts::store {

namespace {

namespace fs = fenwold::platform::fs;

constexpr mode_t store_directory_mode = 0777;

// Owns the platform lock behind the store's interface; destroying the returned pointer destroys
// lock_ and so ends the exclusion.
class FileLock final : public FenwoldNostrAccountStoreLock {
 public:
  explicit FileLock(fs::ExclusiveFileLock lock) : lock_(std::move(lock)) {}

 private:
  fs::ExclusiveFileLock lock_;
};

}  // namespace

std::expected<std::unique_ptr<FenwoldNostrAccountStoreLock>,
              FenwoldNostrAccountsError>
FenwoldNostrFileAccountStore::lock_exclusive() {
  const auto lock_path = fs::lock_path_for(path_);
  // A folder that cannot be made shows up as the lock's own failure.
  (void)fs::create_directories(lock_path.parent_path(), store_directory_mode);
  // Only this result decides the outcome, since the folder step above discards its own.
  auto lock = fs::lock_exclusive(lock_path);
  if (!lock) {
    return std::unexpected(FenwoldNostrAccountsError::store(
        fmt::format("failed to lock account store at {}: {}",
                    lock_path.string(), lock.error().message())));
  }
  return std::make_unique<FileLock>(std::move(*lock));
}

}  // namespace fenwold_nostr_accounts::store
