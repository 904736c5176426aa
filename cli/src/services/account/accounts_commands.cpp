/*
 * Carries out the commands that change the local account store: import, create or migrate, remove,
 * choose a default and clear it. Each builds a manager from the configuration, takes a snapshot
 * before it writes and another one afterwards. The first snapshot loads the accounts' keys, so an
 * unreadable key stops the command while the store is still unchanged. An error after the write is
 * returned as well, but the change is then already made and is not rolled back. Selectors are
 * resolved against the first snapshot, while counts and updated views come from the second.
 */
#include <utility>

#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_identity/storage.hpp"
#include "services/account/accounts.hpp"
#include "config/metadata.hpp"

namespace fenwold::services::account {

namespace {

using fenwold_identity::error::IdentityError;
using fenwold_nostr_accounts::error::FenwoldNostrAccountsError;
using output::RuntimeError;

// Carries over only the message text of the library error and files it under the Accounts kind.
output::RuntimeError accounts_error(const FenwoldNostrAccountsError& error) {
  return output::RuntimeError::wrap(output::RuntimeError::Kind::Accounts, error.message());
}

// A missing file gets its own text in place of the library's, so the path appears twice: "failed
// to import account from a.json: path not found: a.json". The result is a plain message, not an
// error of the Accounts kind.
output::RuntimeError import_error(const std::filesystem::path& path, const IdentityError& error) {
  const std::string detail = error.is<IdentityError::NotFound>()
                                 ? fmt::format("path not found: {}", path.string())
                                 : error.message();
  return output::RuntimeError::message(
      fmt::format("failed to import account from {}: {}", path.string(), detail));
}

// The configured identity file's key pair.
std::expected<fenwold_identity::identity::FenwoldIdentity, output::RuntimeError> read_identity_file(
    const std::filesystem::path& path) {
  auto bytes = fenwold_identity::identity::read_identity_bytes(path);
  if (!bytes) {
    return std::unexpected(accounts_error(FenwoldNostrAccountsError::from(bytes.error())));
  }
  // The parser gets a view into `bytes`, which therefore has to outlive this call.
  auto identity = fenwold_identity::identity::parse_identity_bytes(bytes->span());
  if (!identity) {
    return std::unexpected(accounts_error(FenwoldNostrAccountsError::from(identity.error())));
  }
  return std::move(*identity);
}

// The identity file's key into an empty store, where it becomes the
// default as the first account.
std::expected<fenwold_identity::identity::FenwoldIdentityId, output::RuntimeError>
migrate_identity_file(FenwoldNostrAccountsManager& manager, const std::filesystem::path& path) {
  auto identity = read_identity_file(path);
  FENWOLD_TRY(identity);
  auto account_id = manager.upsert_identity(*identity, std::nullopt, false);
  if (!account_id) {
    return std::unexpected(accounts_error(account_id.error()));
  }
  return std::move(*account_id);
}

// A new key pair; the default only when the store has none.
std::expected<fenwold_identity::identity::FenwoldIdentityId, output::RuntimeError> generate_account(
    FenwoldNostrAccountsManager& manager) {
  auto account_id = manager.generate_identity(std::nullopt, false);
  if (!account_id) {
    return std::unexpected(accounts_error(account_id.error()));
  }
  return std::move(*account_id);
}

// A fresh manager's snapshot view of `account_id`.
std::expected<AccountRecordView, output::RuntimeError> fresh_view(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view account_id, std::string_view missing) {
  // Builds a second manager instead of taking the caller's, so the view is read back through a
  // newly opened store and vault and not through the objects that did the write.
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  // If the id is absent from the new snapshot, the text in `missing` becomes the error, so a
  // caller can say which command lost its account.
  return snapshot_account(snapshot->accounts, account_id, missing);
}

}  // namespace

std::expected<AccountRecordView, output::RuntimeError> import_public_identity(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const std::filesystem::path& path, bool make_default) {
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  // The profile is loaded after the manager is built, so a backend problem is reported before a
  // bad import path. Both come before any change to the store.
  auto identity = fenwold_identity::storage::load_identity_profile(path);
  if (!identity) {
    return std::unexpected(import_error(path, identity.error()));
  }
  // As for create: what the view reads is read before the store changes.
  FENWOLD_TRY(snapshot_from_manager(*manager));
  auto account_id = manager->upsert_public_identity(*identity, std::nullopt, make_default);
  if (!account_id) {
    return std::unexpected(accounts_error(account_id.error()));
  }
  auto snapshot = snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  // Looks up the id the manager returned in the snapshot taken after the write, so the default
  // flag in the view reflects `make_default`.
  return snapshot_account(snapshot->accounts, account_id->as_str(),
                          "imported account missing after account import");
}

std::expected<CreatedAccount, output::RuntimeError> create_or_migrate_default_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  // The view shown afterwards reads every account's secret: a secret that
  // cannot be read must fail the command before it writes anything.
  auto before = snapshot_from_manager(*manager);
  FENWOLD_TRY(before);
  // Both conditions are needed. Once the store holds an account, the identity file is ignored even
  // if it is still there, so a second create generates a new key pair instead of importing the
  // same key again.
  const bool migrate =
      before->accounts.empty() && fenwold::config::has_metadata(config.identity_path);
  auto account_id = migrate ? migrate_identity_file(*manager, config.identity_path)
                            : generate_account(*manager);
  FENWOLD_TRY(account_id);
  auto view = fresh_view(config, environment, account_id->as_str(),
                         "created account missing after account create");
  FENWOLD_TRY(view);
  // `migrate` was fixed before the write and tells the caller which of the two branches produced
  // the account.
  return CreatedAccount{std::move(*view), migrate};
}

std::expected<RemovedAccount, output::RuntimeError> remove_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view selector) {
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto before = snapshot_from_manager(*manager);
  FENWOLD_TRY(before);
  // The view has to be taken from the snapshot made before the removal, because the later one no
  // longer lists the account.
  auto removed = resolve_selector_account(*manager, before->accounts, selector);
  FENWOLD_TRY(removed);
  if (auto done = manager->remove_account(removed->record.account_id); !done) {
    return std::unexpected(accounts_error(done.error()));
  }
  // Read again only for the number of accounts left: removing one of three reports two.
  auto after = snapshot_from_manager(*manager);
  FENWOLD_TRY(after);
  // Copied out before `removed` is moved into the result, so the flag is not read from a
  // moved-from object.
  const bool was_default = removed->is_default;
  return RemovedAccount{std::move(*removed), after->accounts.size(), was_default};
}

std::expected<AccountRecordView, output::RuntimeError> select_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view selector) {
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto before = snapshot_from_manager(*manager);
  FENWOLD_TRY(before);
  auto selected = resolve_selector_account(*manager, before->accounts, selector);
  FENWOLD_TRY(selected);
  if (auto done = manager->set_default_account(selected->record.account_id); !done) {
    return std::unexpected(accounts_error(done.error()));
  }
  auto after = snapshot_from_manager(*manager);
  FENWOLD_TRY(after);
  // `selected` still carries the default flag from before the change, so the account is looked up
  // again in the new snapshot instead of being returned as it is.
  return snapshot_account(after->accounts, selected->record.account_id.as_str(),
                          "default account missing after account use");
}

std::expected<ClearedDefault, output::RuntimeError> clear_default_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto before = snapshot_from_manager(*manager);
  FENWOLD_TRY(before);
  // The old default has to be copied before it is cleared, since the later snapshot flags no
  // account. It stays empty when there was no default, and the clear is requested all the same.
  std::optional<AccountRecordView> previous;
  for (const auto& view : before->accounts) {
    if (view.is_default) {
      previous = view;
      break;
    }
  }
  if (auto done = manager->clear_default_account(); !done) {
    return std::unexpected(accounts_error(done.error()));
  }
  auto after = snapshot_from_manager(*manager);
  FENWOLD_TRY(after);
  // The count covers the accounts still stored; clearing the default removes none of them.
  return ClearedDefault{std::move(previous), after->accounts.size()};
}

}  // namespace fenwold::services::account
