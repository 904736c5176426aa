#pragma once

#include <expected>
#include <filesystem>
#include <memory>

#include "fenwold_nostr_accounts/error.hpp"
#include "fenwold_nostr_accounts/model.hpp"

namespace fenwold_nostr_accounts::store {

using error::FenwoldNostrAccountsError;
using model::FenwoldNostrAccountStoreState;

// Held for the length of one read-modify-write; released when destroyed.
class FenwoldNostrAccountStoreLock {
 public:
  virtual ~FenwoldNostrAccountStoreLock() = default;
};

// Where the account list lives. Held by shared ownership and usable from
// several threads.
class FenwoldNostrAccountStore {
 public:
  virtual ~FenwoldNostrAccountStore() = default;

  // The stored state as read, not yet migrated or checked.
  virtual std::expected<FenwoldNostrAccountStoreState, FenwoldNostrAccountsError>
  load() = 0;
  // Replaces the stored state whole.
  virtual std::expected<void, FenwoldNostrAccountsError> save(
      const FenwoldNostrAccountStoreState& state) = 0;
  // Keeps every other process's read-modify-write of the same store out
  // until the lock is released; waits for one that is running.
  virtual std::expected<std::unique_ptr<FenwoldNostrAccountStoreLock>,
                        FenwoldNostrAccountsError>
  lock_exclusive() = 0;
};

// The state as the JSON file "store.json" at `path`: pretty JSON with
// two-space indentation and no final line feed, replaced atomically through
// a temporary sibling with mode 0600, missing parent folders created. The
// lock is flock on the sibling file "{path}.lock" (mode 0600), which
// survives the renames that replace the store file.
class FenwoldNostrFileAccountStore final : public FenwoldNostrAccountStore {
 public:
  explicit FenwoldNostrFileAccountStore(std::filesystem::path path)
      : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  // A file whose metadata cannot be read (a missing one) is the empty
  // state; nothing is created. Failures are "store error: " and the typed
  // JSON file's message.
  std::expected<FenwoldNostrAccountStoreState, FenwoldNostrAccountsError> load()
      override;
  // An existing file that no longer reads is not overwritten and fails as
  // load does; write failures are "store error: " and the typed JSON file's
  // message.
  std::expected<void, FenwoldNostrAccountsError> save(
      const FenwoldNostrAccountStoreState& state) override;
  // Creates the parent folders and the lock file when missing. Failure:
  // "store error: failed to lock account store at {lock path}: {cause}".
  std::expected<std::unique_ptr<FenwoldNostrAccountStoreLock>,
                FenwoldNostrAccountsError>
  lock_exclusive() override;

 private:
  std::filesystem::path path_;
};

}  // namespace fenwold_nostr_accounts::store
