#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/account/account_summary_views.hpp"
#include "error/runtime_error.hpp"
#include "fenwold_nostr_accounts/manager.hpp"
#include "fenwold_secret_vault/selection.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// The command line's bridge to the local accounts. Every operation that
// takes the configuration builds a fresh manager, so the store is read
// afresh each time. Errors are RuntimeError::Message (exit 2) for selector
// and import-read problems and a bad host-vault override, and
// RuntimeError::Accounts (exit 1) for everything from the manager, the
// store and the vault.
namespace fenwold::services::account {

using fenwold_nostr_accounts::manager::FenwoldNostrAccountsManager;
using fenwold_nostr_accounts::model::FenwoldNostrAccountRecord;
using fenwold_secret_vault::selection::FenwoldSecretBackendAvailability;

// The credential-store service of the account vault and of its probe.
inline constexpr std::string_view credential_service = "org.fenwold.cli";
inline constexpr std::string_view host_vault_probe_slot = "__fenwold_cli_host_vault_probe__";
inline constexpr std::string_view host_vault_available_variable =
    "FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE";

// One account with what the vault holds for it.
struct AccountRecordView {
  FenwoldNostrAccountRecord record{};
  std::string signer{};  // "local" when the vault yields its key, else "watch_only"
  bool is_default = false;
};

// Every stored account, in stored order.
struct AccountSnapshot {
  std::vector<AccountRecordView> accounts{};
};

enum class AccountResolutionSource { InvocationOverride, DefaultAccount, NoAccount };

// "invocation_override", "default_account", "none".
std::string_view to_text(AccountResolutionSource source);

// The acting account of an invocation and the stored default.
struct AccountResolution {
  std::optional<AccountRecordView> resolved_account{};
  std::optional<AccountRecordView> default_account{};
  AccountResolutionSource source = AccountResolutionSource::NoAccount;
};

// The state of the account secret backend.
struct AccountSecretBackendStatus {
  std::string configured_primary{};
  std::optional<std::string> configured_fallback{};
  SecretBackendState state{};
  std::optional<std::string> active_backend{};  // only when ready
  bool used_fallback = false;
  std::optional<std::string> reason{};  // "account secret backend: {cause}"
};

// What the resolved account can do.
struct AccountSigningStatus {
  struct Unresolved {};
  struct PublicOnly {
    FenwoldNostrAccountRecord record;
  };
  struct SecretBacked {
    FenwoldNostrAccountRecord record;
  };
  std::variant<Unresolved, PublicOnly, SecretBacked> value{};
};

// What the host offers: host_vault from FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE
// ("1", "true", "yes", "on" / "0", "false", "no", "off" after trimming and
// lower-casing; anything else fails with "{variable} must be a boolean
// value, got `{value}`") or else a read-only probe of the credential store;
// encrypted_file and memory always, nothing else.
std::expected<FenwoldSecretBackendAvailability, error::RuntimeError> secret_backend_availability(
    const fenwold::config::Environment& environment);

std::expected<FenwoldNostrAccountsManager, error::RuntimeError> account_manager(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

// Never fails: failures become its state and reason. Opens no vault but
// the probe.
AccountSecretBackendStatus secret_backend_status(const fenwold::config::RuntimeConfig& config,
                                                 const fenwold::config::Environment& environment);

// The public key of the stored account `account_id`, none when the store
// holds no such account. Reads the store alone, no key.
std::expected<std::optional<std::string>, error::RuntimeError> stored_public_key(
    const FenwoldNostrAccountsManager& manager, std::string_view account_id);

// Reads each account's key from the vault: a key that cannot be read or
// belongs to another account fails the snapshot.
std::expected<AccountSnapshot, error::RuntimeError> snapshot_from_manager(
    const FenwoldNostrAccountsManager& manager);
// The snapshot a list shows, which needs only whether each key is there:
// looked up without reading the keys, so listing many accounts opens none.
std::expected<AccountSnapshot, error::RuntimeError> listing_snapshot_from_manager(
    const FenwoldNostrAccountsManager& manager);

// The view with `account_id`; "invalid account state: {message}" as an
// accounts error when there is none.
std::expected<AccountRecordView, error::RuntimeError> snapshot_account(
    const std::vector<AccountRecordView>& views, std::string_view account_id,
    std::string_view message);

// The view the selector picks. Not found: "account selector `{selector}` did
// not match any local account"; several labels: "account selector
// `{selector}` matched multiple local accounts; use account id or npub";
// empty: "account selector cannot be empty" (all Message).
std::expected<AccountRecordView, error::RuntimeError> resolve_selector_account(
    const FenwoldNostrAccountsManager& manager, const std::vector<AccountRecordView>& views,
    std::string_view selector);

// The invocation's selector decides, else the stored default; neither
// leaves nothing resolved.
std::expected<AccountResolution, error::RuntimeError> resolve_account_resolution(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);
// The same from a manager and its snapshot already at hand, so a command
// that needs them again builds them once.
std::expected<AccountResolution, error::RuntimeError> resolve_account_resolution(
    const fenwold::config::RuntimeConfig& config, const FenwoldNostrAccountsManager& manager,
    const AccountSnapshot& snapshot);

// "no local accounts found in {store path}", or "accounts exist in {store
// path} but no default account is configured and no invocation override
// was provided".
std::expected<std::string, error::RuntimeError> unresolved_account_reason(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);
// The same from a snapshot already at hand.
std::string unresolved_account_reason(const fenwold::config::RuntimeConfig& config,
                                      const AccountSnapshot& snapshot);

AccountResolutionView account_resolution_view(const AccountResolution& resolution);

std::expected<AccountSigningStatus, error::RuntimeError> resolved_account_signing_status(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

// Adds the public identity read from `path` (a secret key there is never
// stored). Read failures: "failed to import account from {path}: {detail}".
std::expected<AccountRecordView, error::RuntimeError> import_public_identity(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const std::filesystem::path& path, bool make_default);

struct CreatedAccount {
  AccountRecordView account{};
  bool migrated = false;  // the key came from the configured identity file
};

// Into an empty store the identity file's key when the file exists, else a
// new key pair; the first account becomes the default.
std::expected<CreatedAccount, error::RuntimeError> create_or_migrate_default_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

struct RemovedAccount {
  AccountRecordView account{};  // as it was before removal
  std::uint64_t remaining_count = 0;
  bool default_cleared = false;
};

std::expected<RemovedAccount, error::RuntimeError> remove_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view selector);

// The selected account after it became the default.
std::expected<AccountRecordView, error::RuntimeError> select_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view selector);

struct ClearedDefault {
  std::optional<AccountRecordView> previous_default{};
  std::uint64_t account_count = 0;
};

// Saves the store also when there was no default.
std::expected<ClearedDefault, error::RuntimeError> clear_default_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

// The summary of a view.
AccountSummaryView summary_of(const AccountRecordView& view);

}  // namespace fenwold::services::account
