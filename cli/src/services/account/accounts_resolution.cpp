/*
 * Reads the account store into snapshots and decides which account a command acts on. A snapshot
 * joins each stored record with its default flag and with whether its key is held, and the default
 * lookup, the selector lookup and the explanation for a missing account work from it. A configured
 * selector goes before the default, and one that fails to match is an error, not a reason to use
 * the default. The overloads that take an environment build a manager and a snapshot and pass them
 * to the overloads that take a snapshot, so a caller that already has these can avoid a second
 * read.
 */
#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "error/library_errors.hpp"
#include "fenwold_identity/error.hpp"
#include "services/account/accounts.hpp"

namespace fenwold::services::account {

namespace {

using fenwold_identity::identity::FenwoldIdentityId;
using fenwold_nostr_accounts::error::FenwoldNostrAccountsError;
using error::RuntimeError;

// Indexed by the numeric value of `AccountResolutionSource`, so the order here must follow the
// enumerators. An enumerator added without a text would make `to_text` read past the end.
constexpr std::array<std::string_view, 3> source_texts{
    "invocation_override", "default_account", "none"};

// A selector as a message quotes it; a pasted secret key the manager has
// already replaced by words that are not quoted.
std::string quoted_selector(std::string_view selector) {
  if (selector == fenwold_identity::error::nsec_not_shown) {
    return std::string(selector);
  }
  return fmt::format("`{}`", selector);
}

// The Message text a selector failure of the manager becomes, if any.
std::optional<std::string> selector_message(const FenwoldNostrAccountsError& error) {
  using Kind = FenwoldNostrAccountsError::Kind;
  switch (error.kind()) {
    case Kind::AccountNotFound:
      return fmt::format("account selector {} did not match any local account",
                         quoted_selector(error.text()));
    case Kind::AmbiguousSelector:
      return fmt::format(
          "account selector {} matched multiple local accounts; use account id or npub",
          quoted_selector(error.text()));
    // This error's text is already the whole message, while the two cases above quote theirs as
    // the selector.
    case Kind::InvalidSelector:
      return error.text();
    // An empty result tells `resolve_selector_account` to report the error as an accounts error
    // instead of a plain message.
    default:
      return std::nullopt;
  }
}

// Returns a copy, so the result does not depend on the lifetime of the snapshot. Empty when no
// account carries the flag.
std::optional<AccountRecordView> default_view(const AccountSnapshot& snapshot) {
  auto found = std::ranges::find_if(snapshot.accounts, &AccountRecordView::is_default);
  if (found == snapshot.accounts.end()) {
    return std::nullopt;
  }
  return *found;
}

std::optional<AccountSummaryView> summary_of(const std::optional<AccountRecordView>& view) {
  if (!view) {
    return std::nullopt;
  }
  // Dereferencing picks the overload for a plain view; passing the optional itself would call this
  // function again without end.
  return summary_of(*view);
}

// Every stored account with its default flag, "local" where `has_key`
// says the vault holds its key.
template <class HasKey>
std::expected<AccountSnapshot, error::RuntimeError> snapshot_by(
    const FenwoldNostrAccountsManager& manager, HasKey has_key) {
  auto default_id = manager.default_account_id();
  if (!default_id) {
    return std::unexpected(error::accounts_error(default_id.error()));
  }
  auto records = manager.list_accounts();
  if (!records) {
    return std::unexpected(error::accounts_error(records.error()));
  }
  AccountSnapshot snapshot;
  for (auto& record : *records) {
    // One failed check fails the whole snapshot; a partial list is not returned.
    auto held = has_key(record.account_id);
    if (!held) {
      return std::unexpected(error::accounts_error(held.error()));
    }
    // Compared before the record is moved into the snapshot on the next line. With no default
    // stored, the comparison is false for each record and no account is flagged.
    const bool is_default = *default_id == record.account_id.as_str();
    snapshot.accounts.push_back({std::move(record), *held ? "local" : "watch_only", is_default});
  }
  return snapshot;
}

}  // namespace

std::string_view to_text(AccountResolutionSource source) {
  return source_texts[static_cast<std::size_t>(source)];
}

AccountSummaryView summary_of(const AccountRecordView& view) {
  return AccountSummaryView::from_account_record(view.record, view.signer, view.is_default);
}

// Loads the signing identity of each account and keeps only whether there was one. An account
// without a key becomes "watch_only", but a key that cannot be read is an error and fails the
// snapshot, which the commands rely on to stop before they write.
std::expected<AccountSnapshot, error::RuntimeError> snapshot_from_manager(
    const FenwoldNostrAccountsManager& manager) {
  return snapshot_by(manager, [&](const FenwoldIdentityId& account_id)
                                  -> std::expected<bool, FenwoldNostrAccountsError> {
    auto identity = manager.get_signing_identity(account_id);
    FENWOLD_TRY(identity);
    return identity->has_value();
  });
}

// Builds the same snapshot but asks `holds_secret` instead of loading signing identities, so a
// listing does not need the keys themselves.
std::expected<AccountSnapshot, error::RuntimeError> listing_snapshot_from_manager(
    const FenwoldNostrAccountsManager& manager) {
  return snapshot_by(manager, [&](const FenwoldIdentityId& account_id) {
    return manager.holds_secret(account_id);
  });
}

// An unknown id is a success with an empty optional; only a failure to list the accounts is an
// error. No key is asked for.
std::expected<std::optional<std::string>, error::RuntimeError> stored_public_key(
    const FenwoldNostrAccountsManager& manager, std::string_view account_id) {
  auto records = manager.list_accounts();
  if (!records) {
    return std::unexpected(error::accounts_error(records.error()));
  }
  const auto found = std::ranges::find_if(*records, [&](const auto& record) {
    return record.account_id.as_str() == account_id;
  });
  if (found == records->end()) {
    return std::nullopt;
  }
  return found->public_identity.public_key_hex;
}

// Finds the view by exact id and returns a copy. The callers pass ids the manager has just given
// them, so a miss means the manager and the snapshot disagree, and it is reported as an invalid
// account state with the caller's text.
std::expected<AccountRecordView, error::RuntimeError> snapshot_account(
    const std::vector<AccountRecordView>& views, std::string_view account_id,
    std::string_view message) {
  auto found = std::ranges::find_if(views, [&](const AccountRecordView& view) {
    return view.record.account_id.as_str() == account_id;
  });
  if (found == views.end()) {
    return std::unexpected(error::accounts_error(
        FenwoldNostrAccountsError::invalid_account_state(std::string(message))));
  }
  return *found;
}

// The manager matches the selector, then the snapshot supplies the view with its signer and
// default flag. `views` must therefore come from the same store state: an account added after the
// snapshot would resolve and then fail as missing.
std::expected<AccountRecordView, error::RuntimeError> resolve_selector_account(
    const FenwoldNostrAccountsManager& manager, const std::vector<AccountRecordView>& views,
    std::string_view selector) {
  auto record = manager.resolve_account_selector(selector);
  if (!record) {
    if (auto message = selector_message(record.error())) {
      return std::unexpected(error::RuntimeError::message(std::move(*message)));
    }
    return std::unexpected(error::accounts_error(record.error()));
  }
  return snapshot_account(views, record->account_id.as_str(),
                          "resolved account missing from snapshot");
}

std::expected<AccountResolution, error::RuntimeError> resolve_account_resolution(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  return resolve_account_resolution(config, *manager, *snapshot);
}

std::expected<AccountResolution, error::RuntimeError> resolve_account_resolution(
    const fenwold::config::RuntimeConfig& config, const FenwoldNostrAccountsManager& manager,
    const AccountSnapshot& snapshot) {
  // The default is recorded even when a selector wins. With `first` as default and `second`
  // selected, the resolved account is `second`, the source is the override, and the default
  // account still shows `first`.
  AccountResolution resolution{.default_account = default_view(snapshot)};
  if (config.account.selector) {
    auto selected = resolve_selector_account(manager, snapshot.accounts, *config.account.selector);
    FENWOLD_TRY(selected);
    resolution.resolved_account = std::move(*selected);
    resolution.source = AccountResolutionSource::InvocationOverride;
    return resolution;
  }
  // Without a selector both fields hold the same account, or both are empty and the source is
  // `NoAccount`.
  resolution.resolved_account = resolution.default_account;
  resolution.source = resolution.default_account ? AccountResolutionSource::DefaultAccount
                                                 : AccountResolutionSource::NoAccount;
  return resolution;
}

std::expected<std::string, error::RuntimeError> unresolved_account_reason(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  return unresolved_account_reason(config, *snapshot);
}

// Looks only at whether the store is empty and does not check for a default or a selector. The
// second text is therefore true only when resolution has already ended without an account.
std::string unresolved_account_reason(const fenwold::config::RuntimeConfig& config,
                                      const AccountSnapshot& snapshot) {
  const std::string path = config.account.store_path.string();
  if (snapshot.accounts.empty()) {
    return fmt::format("no local accounts found in {}", path);
  }
  return fmt::format(
      "accounts exist in {} but no default account is configured and no invocation override "
      "was provided",
      path);
}

AccountResolutionView account_resolution_view(const AccountResolution& resolution) {
  return {std::string(to_text(resolution.source)), summary_of(resolution.resolved_account),
          summary_of(resolution.default_account)};
}

std::expected<AccountSigningStatus, error::RuntimeError> resolved_account_signing_status(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto manager = account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  auto resolution = resolve_account_resolution(config, *manager, *snapshot);
  FENWOLD_TRY(resolution);
  // Having no account to sign with is a normal status here, not an error.
  if (!resolution->resolved_account) {
    return AccountSigningStatus{AccountSigningStatus::Unresolved{}};
  }
  // A reference into `resolution`: the id is still needed for the key lookup, so the record is
  // moved out only in the returns below.
  auto& record = resolution->resolved_account->record;
  auto identity = manager->get_signing_identity(record.account_id);
  if (!identity) {
    return std::unexpected(error::accounts_error(identity.error()));
  }
  // There are two levels to tell apart: the outer result says whether the key could be read, the
  // inner optional whether there is a key at all.
  if (!*identity) {
    return AccountSigningStatus{AccountSigningStatus::PublicOnly{std::move(record)}};
  }
  return AccountSigningStatus{AccountSigningStatus::SecretBacked{std::move(record)}};
}

}  // namespace fenwold::services::account
