#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold_identity/identity.hpp"
#include "fenwold_nostr_accounts/error.hpp"
#include "fenwold_nostr_accounts/model.hpp"
#include "fenwold_nostr_accounts/store.hpp"
#include "fenwold_secret_vault/backend.hpp"
#include "fenwold_secret_vault/selection.hpp"
#include "fenwold_secret_vault/vault.hpp"

namespace fenwold_nostr_accounts::manager {

using error::FenwoldNostrAccountsError;
using fenwold_identity::identity::FenwoldIdentity;
using fenwold_identity::identity::FenwoldIdentityId;
using fenwold_identity::identity::FenwoldIdentityPublic;
using fenwold_secret_vault::vault::FenwoldSecretVault;
using model::FenwoldNostrAccountRecord;
using model::FenwoldNostrAccountStoreState;
using store::FenwoldNostrAccountStore;

// The local accounts of one user over a store and a secret vault. Copies
// share the store, the vault and the state; every operation may be called
// from several threads.
//
// Each write holds the store's exclusive lock, reads the stored state
// afresh, changes a copy, saves it and only then makes it the current
// state, so a failed save changes nothing and writes of other processes
// are never lost. The vault is never called while the state is locked.
// A secret enters the vault staged and is placed only once the saved
// state records its account; after each successful write the vault clears
// away what killed writers staged (FenwoldSecretVault's
// clear_abandoned_secrets). A secret is never removed because the state
// does not name its account: the state may be an older copy.
// Once a write is abandoned by an exception, every operation fails with
// "store error: accounts state lock poisoned".
class FenwoldNostrAccountsManager {
 public:
  // Loads the store, migrates version 1 to 2, drops a default that names no
  // account, and saves when either changed. Fails on another version
  // ("invalid account state: unsupported accounts schema version {n}") and
  // on an account id that is not 64 lower-case hexadecimal digits ("invalid
  // account state: invalid account id `{id}`: expected 64 lower-case
  // hexadecimal digits"). Writes nothing when the state needs no change.
  // Records are stamped with `clock`'s time, which must outlive the manager
  // and its copies.
  static std::expected<FenwoldNostrAccountsManager, FenwoldNostrAccountsError>
  create(std::shared_ptr<FenwoldNostrAccountStore> store,
         std::shared_ptr<FenwoldSecretVault> vault,
         const fenwold::platform::clock::Clock& clock);

  // Copies of all records, in stored order.
  std::expected<std::vector<FenwoldNostrAccountRecord>, FenwoldNostrAccountsError>
  list_accounts() const;
  std::expected<std::optional<std::string>, FenwoldNostrAccountsError>
  default_account_id() const;

  // Adds the account or updates it in place: the identity is replaced, the
  // label only when one is given, updated_at_unix set to now. The account
  // becomes the default when `make_default` is set or there is none. Refuses
  // an identity whose id differs from its key ("invalid account state:
  // public identity id does not match public key") or is not an account id.
  std::expected<FenwoldIdentityId, FenwoldNostrAccountsError>
  upsert_public_identity(const FenwoldIdentityPublic& identity,
                         std::optional<std::string> label, bool make_default);
  // Stages the secret in the vault first, then upserts the public half,
  // then places the secret. A failed upsert leaves the secret staged, for
  // a later write to clear away once this process has ended; a failed
  // placement is a vault error after the account is recorded.
  std::expected<FenwoldIdentityId, FenwoldNostrAccountsError> upsert_identity(
      const FenwoldIdentity& identity, std::optional<std::string> label,
      bool make_default);
  // A new random key pair, upserted with its secret.
  std::expected<FenwoldIdentityId, FenwoldNostrAccountsError> generate_identity(
      std::optional<std::string> label, bool make_default);

  // Removes the record (and the default when it was this account), then the
  // vault secret; a vault failure comes after the record is gone.
  // "account not found: {id}" when no record has the id.
  std::expected<void, FenwoldNostrAccountsError> remove_account(
      const FenwoldIdentityId& account_id);
  // Saves also when the default already was this account.
  std::expected<void, FenwoldNostrAccountsError> set_default_account(
      const FenwoldIdentityId& account_id);
  // Saves also when there was no default.
  std::expected<void, FenwoldNostrAccountsError> clear_default_account();

  // The account's key pair with its stored profile; nothing for an unknown
  // account or one whose vault slot is empty. A vault secret of another key
  // fails with PublicKeyMismatch.
  std::expected<std::optional<FenwoldIdentity>, FenwoldNostrAccountsError>
  get_signing_identity(const FenwoldIdentityId& account_id) const;

  // Whether the vault holds a secret for the account, looked up without
  // reading it where the vault can tell; false for an unknown account.
  std::expected<bool, FenwoldNostrAccountsError> holds_secret(
      const FenwoldIdentityId& account_id) const;

  // The selector trimmed of white space matches the first account whose id
  // or npub equals it, else the one account whose label equals it.
  // Failures: InvalidSelector "account selector cannot be empty",
  // AccountNotFound and AmbiguousSelector with the trimmed selector.
  std::expected<FenwoldNostrAccountRecord, FenwoldNostrAccountsError>
  resolve_account_selector(std::string_view selector) const;

  // The backend the host can give for the configured selection.
  static std::expected<fenwold_secret_vault::selection::FenwoldSecretBackendResolution,
                       fenwold_secret_vault::error::FenwoldSecretVaultError>
  resolve_local_backend(
      const fenwold_secret_vault::selection::FenwoldSecretBackendSelection& selection,
      const fenwold_secret_vault::selection::FenwoldSecretBackendAvailability&
          availability);

 private:
  struct Shared;

  FenwoldNostrAccountsManager(std::shared_ptr<FenwoldNostrAccountStore> store,
                              std::shared_ptr<FenwoldSecretVault> vault,
                              const fenwold::platform::clock::Clock& clock,
                              FenwoldNostrAccountStoreState state);

  template <class Change>
  auto write(Change change) -> decltype(change(
      std::declval<FenwoldNostrAccountStoreState&>()));

  std::shared_ptr<FenwoldNostrAccountStore> store_;
  std::shared_ptr<FenwoldSecretVault> vault_;
  const fenwold::platform::clock::Clock* clock_;  // never null
  std::shared_ptr<Shared> shared_;  // the state behind its lock
};

// The vault of a backend kind: the OS credential store under `service`, the
// encrypted file vault over `secrets_directory`, or a new memory vault.
// external_command fails with "vault error: external_command secret backend
// is not supported for local accounts".
std::expected<std::shared_ptr<FenwoldSecretVault>, FenwoldNostrAccountsError>
local_file_backed_secret_vault(
    const fenwold_secret_vault::backend::FenwoldSecretBackend& backend,
    const std::filesystem::path& secrets_directory, std::string_view service);

}  // namespace fenwold_nostr_accounts::manager
