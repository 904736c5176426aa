/*
 * Manages a list of Nostr accounts whose public records live in a store and whose secret keys live
 * in a vault under the account id. Reads answer from a copy in memory under a shared lock. Changes
 * go through one write path that takes the mutex, then the store's lock, reloads, applies the
 * change, saves and only then replaces the copy. An exception during a write poisons the copy, and
 * later reads and writes fail. Vault calls are made outside the mutex, so secrets and records are
 * kept in step by the order of the calls.
 */
#include "fenwold_nostr_accounts/manager.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_identity/error.hpp"
#include "state_rules.hpp"

namespace fenwold_nostr_accounts::manager {

namespace {

FenwoldNostrAccountsError poisoned_error() {
  return FenwoldNostrAccountsError::store("accounts state lock poisoned");
}

// Marks the state poisoned when the scope is left by an exception.
class PoisonOnUnwind {
 public:
  // Remembers how many exceptions are already in flight, so a write run during another unwinding
  // is judged by itself: starting at 1 and ending at 1 is a normal exit, ending at 2 is a throw
  // from this scope.
  explicit PoisonOnUnwind(std::atomic<bool>& poisoned)
      : poisoned_(poisoned), exceptions_(std::uncaught_exceptions()) {}
  PoisonOnUnwind(const PoisonOnUnwind&) = delete;
  PoisonOnUnwind& operator=(const PoisonOnUnwind&) = delete;
  ~PoisonOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) {
      poisoned_ = true;
    }
  }

 private:
  std::atomic<bool>& poisoned_;
  int exceptions_;
};

// The pointer leads into state.accounts, so adding or erasing a record may invalidate it. Null
// means that no record has this id.
FenwoldNostrAccountRecord* find_record(FenwoldNostrAccountStoreState& state,
                                       const FenwoldIdentityId& account_id) {
  auto found = std::ranges::find(state.accounts, account_id,
                                 &FenwoldNostrAccountRecord::account_id);
  return found == state.accounts.end() ? nullptr : &*found;
}

// The id doubles as the vault slot name, so it must be the public key hex itself and have the form
// of an account id.
std::expected<void, FenwoldNostrAccountsError> check_public_identity(
    const FenwoldIdentityPublic& identity) {
  if (identity.id.as_str() != identity.public_key_hex) {
    return std::unexpected(FenwoldNostrAccountsError::invalid_account_state(
        "public identity id does not match public key"));
  }
  return rules::check_account_id(identity.id.as_str());
}

// A selector as an error may carry it: a pasted secret key is not kept.
std::string shown_selector(std::string_view selector) {
  return std::string(fenwold_identity::error::looks_like_nsec(selector)
                         ? fenwold_identity::error::nsec_not_shown
                         : selector);
}

}  // namespace

// The mutex guards state. The flag is set by a writer that still holds the mutex exclusively, and
// nothing here clears it again.
struct FenwoldNostrAccountsManager::Shared {
  mutable std::shared_mutex mutex;
  std::atomic<bool> poisoned = false;
  FenwoldNostrAccountStoreState state;
};

// Takes the state as already checked; create passes only what load_checked returned. The clock is
// kept as a pointer, so it must outlive the manager.
FenwoldNostrAccountsManager::FenwoldNostrAccountsManager(
    std::shared_ptr<FenwoldNostrAccountStore> store,
    std::shared_ptr<FenwoldSecretVault> vault,
    const fenwold::platform::clock::Clock& clock,
    FenwoldNostrAccountStoreState state)
    : store_(std::move(store)),
      vault_(std::move(vault)),
      clock_(&clock),
      shared_(std::make_shared<Shared>()) {
  shared_->state = std::move(state);
}

// The first read takes no lock, so opening a current or absent store neither waits for a writer
// nor creates the lock file. Only a state that needs saving leads to the locked second read.
std::expected<FenwoldNostrAccountsManager, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::create(
    std::shared_ptr<FenwoldNostrAccountStore> store,
    std::shared_ptr<FenwoldSecretVault> vault,
    const fenwold::platform::clock::Clock& clock) {
  auto loaded = rules::load_checked(*store);
  FENWOLD_TRY(loaded);
  if (!loaded->needs_save) {
    return FenwoldNostrAccountsManager(std::move(store), std::move(vault), clock,
                                       std::move(loaded->state));
  }
  // Another process may be writing: migrate what is on disk under the lock.
  auto file_lock = store->lock_exclusive();
  FENWOLD_TRY(file_lock);
  auto fresh = rules::load_checked(*store);
  FENWOLD_TRY(fresh);
  // Another process may have migrated the store between the two reads; then there is nothing left
  // to save.
  if (fresh->needs_save) {
    FENWOLD_TRY(store->save(fresh->state));
  }
  return FenwoldNostrAccountsManager(std::move(store), std::move(vault), clock,
                                     std::move(fresh->state));
}

// Runs change on a freshly loaded state and publishes the result only if every step succeeds. A
// change that returns an error is dropped together with the local state it edited, so neither disk
// nor memory sees half of it. Change is called at most once, which lets callers move captured
// values out of it.
template <class Change>
auto FenwoldNostrAccountsManager::write(Change change)
    -> decltype(change(std::declval<FenwoldNostrAccountStoreState&>())) {
  using Result = decltype(change(std::declval<FenwoldNostrAccountStoreState&>()));
  std::vector<std::string> recorded_slots;
  // The lambda is called at once, so that its locks are released before the vault is touched
  // below.
  Result result = [&]() -> Result {
    std::unique_lock guard(shared_->mutex);
    if (shared_->poisoned) {
      return std::unexpected(poisoned_error());
    }
    // Declared after the guard and therefore destroyed before it: the flag is set before any
    // waiting reader can get the mutex.
    PoisonOnUnwind poison(shared_->poisoned);
    auto file_lock = store_->lock_exclusive();
    FENWOLD_TRY(file_lock);
    // Starts from the disk and not from the copy in memory, which may lack what another process
    // has saved since.
    auto fresh = rules::load_checked(*store_);
    FENWOLD_TRY(fresh);
    auto changed = change(fresh->state);
    if (!changed) {
      return changed;
    }
    // Saving comes before the swap below, so a failed save leaves the copy in memory as it was.
    FENWOLD_TRY(store_->save(fresh->state));
    // Gathered before the state is moved away, because the cleanup after the locks needs the ids.
    for (const auto& record : fresh->state.accounts) {
      recorded_slots.push_back(record.account_id.as_str());
    }
    shared_->state = std::move(fresh->state);
    return changed;
  }();
  if (result) {
    // A create killed between staging its secret and placing it left a
    // staged secret: placed if its account was recorded, else never shown.
    vault_->clear_abandoned_secrets([&](std::string_view slot) {
      return std::ranges::find(recorded_slots, slot) != recorded_slots.end();
    });
  }
  return result;
}

std::expected<std::vector<FenwoldNostrAccountRecord>, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::list_accounts() const {
  std::shared_lock guard(shared_->mutex);
  if (shared_->poisoned) {
    return std::unexpected(poisoned_error());
  }
  return shared_->state.accounts;
}

std::expected<std::optional<std::string>, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::default_account_id() const {
  std::shared_lock guard(shared_->mutex);
  if (shared_->poisoned) {
    return std::unexpected(poisoned_error());
  }
  return shared_->state.default_account_id;
}

// Inserts or updates by id. An update keeps created_at_unix and, when no label is given, the old
// label: a record created at 5 and updated at 9 ends with 5 and 9.
std::expected<FenwoldIdentityId, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::upsert_public_identity(
    const FenwoldIdentityPublic& identity, std::optional<std::string> label,
    bool make_default) {
  // Read before any lock is waited for, so the stamp is the time of the call and not of the save.
  const std::uint64_t now = fenwold::platform::clock::unix_seconds(clock_->now());
  const FenwoldIdentityId account_id = identity.id;
  return write([&](FenwoldNostrAccountStoreState& state)
                   -> std::expected<FenwoldIdentityId, FenwoldNostrAccountsError> {
    FENWOLD_TRY(check_public_identity(identity));
    if (auto* record = find_record(state, account_id)) {
      record->public_identity = identity;
      if (label) {
        record->label = std::move(label);
      }
      record->updated_at_unix = now;
    } else {
      state.accounts.push_back({.account_id = account_id,
                                .public_identity = identity,
                                .label = std::move(label),
                                .created_at_unix = now,
                                .updated_at_unix = now});
    }
    // With no default set, the account becomes the default even if make_default is false. This
    // holds for an update of a known account as well, for instance after clear_default_account.
    if (make_default || !state.default_account_id) {
      state.default_account_id = account_id.as_str();
    }
    return account_id;
  });
}

// Stages the secret, records the account, then places the secret. If staging fails, no account is
// recorded; if recording fails, the secret is not placed by this call. The cleanup at the end of
// write runs between the last two steps and already finds this id among the recorded ones.
std::expected<FenwoldIdentityId, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::upsert_identity(const FenwoldIdentity& identity,
                                             std::optional<std::string> label,
                                             bool make_default) {
  const FenwoldIdentityId slot = identity.id();
  {
    // The inner scope ends the life of the secret's hex copy before the store is locked and
    // written.
    const auto secret = identity.secret_key_hex();
    if (auto staged = vault_->stage_secret(slot.as_str(), secret.view());
        !staged) {
      return std::unexpected(FenwoldNostrAccountsError::from(staged.error()));
    }
  }
  auto account_id = upsert_public_identity(identity.to_public(), std::move(label),
                                           make_default);
  FENWOLD_TRY(account_id);
  if (auto placed = vault_->place_staged_secret(slot.as_str()); !placed) {
    return std::unexpected(FenwoldNostrAccountsError::from(placed.error()));
  }
  return account_id;
}

std::expected<FenwoldIdentityId, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::generate_identity(std::optional<std::string> label,
                                               bool make_default) {
  const FenwoldIdentity identity = FenwoldIdentity::generate();
  return upsert_identity(identity, std::move(label), make_default);
}

// The record goes first and the secret second, so a store that cannot be written leaves the secret
// where it was. An unknown id fails before the vault is asked.
std::expected<void, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::remove_account(const FenwoldIdentityId& account_id) {
  auto removed = write([&](FenwoldNostrAccountStoreState& state)
                           -> std::expected<void, FenwoldNostrAccountsError> {
    if (std::erase_if(state.accounts, [&](const auto& record) {
          return record.account_id == account_id;
        }) == 0) {
      return std::unexpected(
          FenwoldNostrAccountsError::account_not_found(account_id.as_str()));
    }
    // No other account is promoted; the default stays empty until one is set or the next upsert
    // fills it.
    if (state.default_account_id == account_id.as_str()) {
      state.default_account_id.reset();
    }
    return {};
  });
  if (!removed) {
    return removed;
  }
  if (auto gone = vault_->remove_secret(account_id.as_str()); !gone) {
    return std::unexpected(FenwoldNostrAccountsError::from(gone.error()));
  }
  return {};
}

std::expected<void, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::set_default_account(
    const FenwoldIdentityId& account_id) {
  return write([&](FenwoldNostrAccountStoreState& state)
                   -> std::expected<void, FenwoldNostrAccountsError> {
    if (find_record(state, account_id) == nullptr) {
      return std::unexpected(
          FenwoldNostrAccountsError::account_not_found(account_id.as_str()));
    }
    state.default_account_id = account_id.as_str();
    return {};
  });
}

std::expected<void, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::clear_default_account() {
  return write([](FenwoldNostrAccountStoreState& state)
                   -> std::expected<void, FenwoldNostrAccountsError> {
    state.default_account_id.reset();
    return {};
  });
}

// An empty result means either that the account is unknown or that the vault has no secret for it,
// as with an account added by its public identity alone. Errors are kept for a poisoned state, a
// failing vault and a secret that does not parse or fit.
std::expected<std::optional<FenwoldIdentity>, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::get_signing_identity(
    const FenwoldIdentityId& account_id) const {
  std::optional<FenwoldNostrAccountRecord> record;
  {
    std::shared_lock guard(shared_->mutex);
    if (shared_->poisoned) {
      return std::unexpected(poisoned_error());
    }
    auto found = std::ranges::find(shared_->state.accounts, account_id,
                                   &FenwoldNostrAccountRecord::account_id);
    if (found == shared_->state.accounts.end()) {
      return std::nullopt;
    }
    // Copied so that the mutex can be released before the vault call, which then cannot hold up
    // writers.
    record = *found;
  }
  auto secret = vault_->load_secret(account_id.as_str());
  if (!secret) {
    return std::unexpected(FenwoldNostrAccountsError::from(secret.error()));
  }
  if (!*secret) {
    return std::nullopt;
  }
  auto identity = FenwoldIdentity::from_secret_key_str((*secret)->view());
  if (!identity) {
    return std::unexpected(FenwoldNostrAccountsError::from(identity.error()));
  }
  // The slot name alone does not prove that the secret belongs to this account, so the key derived
  // from it is compared with the recorded one.
  if (identity->public_key_hex() != record->public_identity.public_key_hex) {
    return std::unexpected(FenwoldNostrAccountsError::public_key_mismatch());
  }
  // An identity built from the secret key alone lacks the recorded profile, so it is added here.
  if (record->public_identity.profile) {
    identity->set_profile(*record->public_identity.profile);
  }
  return std::optional<FenwoldIdentity>(std::move(*identity));
}

// Asks the vault about presence without loading the secret. An unknown account gives false even if
// the vault still has a secret under that id.
std::expected<bool, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::holds_secret(const FenwoldIdentityId& account_id) const {
  {
    std::shared_lock guard(shared_->mutex);
    if (shared_->poisoned) {
      return std::unexpected(poisoned_error());
    }
    if (std::ranges::find(shared_->state.accounts, account_id,
                          &FenwoldNostrAccountRecord::account_id) ==
        shared_->state.accounts.end()) {
      return false;
    }
  }
  auto held = vault_->holds_secret(account_id.as_str());
  if (!held) {
    return std::unexpected(FenwoldNostrAccountsError::from(held.error()));
  }
  return *held;
}

// Tries id and npub over the whole list before any label, so a label that equals another account's
// npub cannot hide that account. Labels must match exactly and be unique: if two accounts are
// labelled "work", then "work" is ambiguous, while either id still resolves.
std::expected<FenwoldNostrAccountRecord, FenwoldNostrAccountsError>
FenwoldNostrAccountsManager::resolve_account_selector(
    std::string_view selector) const {
  const std::string_view trimmed =
      fenwold::platform::text::trim_white_space(selector);
  if (trimmed.empty()) {
    return std::unexpected(FenwoldNostrAccountsError::invalid_selector(
        "account selector cannot be empty"));
  }
  std::shared_lock guard(shared_->mutex);
  if (shared_->poisoned) {
    return std::unexpected(poisoned_error());
  }
  const auto& accounts = shared_->state.accounts;
  auto by_key = std::ranges::find_if(accounts, [&](const auto& record) {
    return record.account_id.as_str() == trimmed ||
           record.public_identity.public_key_npub == trimmed;
  });
  if (by_key != accounts.end()) {
    return *by_key;
  }
  const FenwoldNostrAccountRecord* labelled = nullptr;
  for (const auto& record : accounts) {
    // A record without a label compares unequal to any text and is skipped.
    if (record.label != trimmed) {
      continue;
    }
    if (labelled != nullptr) {
      return std::unexpected(
          FenwoldNostrAccountsError::ambiguous_selector(shown_selector(trimmed)));
    }
    labelled = &record;
  }
  if (labelled == nullptr) {
    return std::unexpected(
        FenwoldNostrAccountsError::account_not_found(shown_selector(trimmed)));
  }
  return *labelled;
}

std::expected<fenwold_secret_vault::selection::FenwoldSecretBackendResolution,
              fenwold_secret_vault::error::FenwoldSecretVaultError>
FenwoldNostrAccountsManager::resolve_local_backend(
    const fenwold_secret_vault::selection::FenwoldSecretBackendSelection& selection,
    const fenwold_secret_vault::selection::FenwoldSecretBackendAvailability&
        availability) {
  return selection.resolve(availability);
}

}  // namespace fenwold_nostr_accounts::manager
