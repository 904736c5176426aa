/*
 * Turns the configured secret backends and the environment into a working account manager, or into
 * a status report on the backend that would be used. Both paths first settle which backends are
 * available, then give the configured primary and optional fallback to the same resolver, so the
 * report and the manager follow one selection. They differ on failure: building the manager stops
 * at the first error and returns it, while the status function folds the failure into its state
 * and reason. Nothing is cached here, so a second call reads the override variable, or probes the
 * host vault, again.
 */
#include <array>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "fenwold/platform/keychain/credential_store.hpp"
#include "error/library_errors.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_secret_vault/vault.hpp"
#include "services/account/accounts.hpp"

namespace fenwold::services::account {

namespace {

using fenwold_nostr_accounts::error::FenwoldNostrAccountsError;
using error::RuntimeError;

struct BooleanWord {
  std::string_view word;
  bool value;
};

// Entries must stay in lower case: the lookup compares them with input that has already been
// lowered, so an entry with a capital would not match.
constexpr std::array<BooleanWord, 8> boolean_words{{
    {"1", true}, {"true", true}, {"yes", true}, {"on", true},
    {"0", false}, {"false", false}, {"no", false}, {"off", false},
}};

// Trims and lowers the value before the lookup, so " Yes " becomes `yes` and gives true. A word
// outside the table, the empty one included, is an error and not false. The message quotes the
// normalized word: " Maybe " is reported as `maybe`.
std::expected<bool, error::RuntimeError> host_vault_override(std::string_view value) {
  const std::string word = platform::text::ascii_lower(platform::text::trim_white_space(value));
  for (const auto& entry : boolean_words) {
    if (entry.word == word) {
      return entry.value;
    }
  }
  return std::unexpected(error::RuntimeError::message(
      fmt::format("{} must be a boolean value, got `{}`", host_vault_available_variable, word)));
}

// Tells only whether the load gave a value. The loaded content is not looked at, and the cause of
// a failed load is not passed on.
bool probe_host_vault() {
  fenwold_secret_vault::vault::FenwoldSecretVaultOsKeyring vault{
      std::string(credential_service)};
  return vault.load_secret(host_vault_probe_slot).has_value();
}

}  // namespace

std::expected<FenwoldSecretBackendAvailability, error::RuntimeError> secret_backend_availability(
    const fenwold::config::Environment& environment) {
  bool host_vault = false;
  // A variable that is set decides alone, and the host vault is then not probed. A bad value fails
  // the call instead of falling back to the probe.
  if (auto value = environment.var(host_vault_available_variable)) {
    auto parsed = host_vault_override(*value);
    FENWOLD_TRY(parsed);
    host_vault = *parsed;
  } else {
    host_vault = probe_host_vault();
  }
  return FenwoldSecretBackendAvailability{
      .host_vault = host_vault, .encrypted_file = true, .memory = true};
}

std::expected<FenwoldNostrAccountsManager, error::RuntimeError> account_manager(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto availability = secret_backend_availability(environment);
  FENWOLD_TRY(availability);
  const auto& secrets = config.account_secrets;
  auto resolution = FenwoldNostrAccountsManager::resolve_local_backend(
      {secrets.configured_primary, secrets.configured_fallback}, *availability);
  // The resolver's message is wrapped as a vault error inside an accounts error, which gives texts
  // such as "accounts error: vault error: secret backend host_vault is unavailable".
  if (!resolution) {
    return std::unexpected(
        error::accounts_error(FenwoldNostrAccountsError::vault(resolution.error().message())));
  }
  auto vault = fenwold_nostr_accounts::manager::local_file_backed_secret_vault(
      resolution->backend, config.account.secrets_dir, credential_service);
  if (!vault) {
    return std::unexpected(error::accounts_error(vault.error()));
  }
  auto store = std::make_shared<fenwold_nostr_accounts::store::FenwoldNostrFileAccountStore>(
      config.account.store_path);
  auto manager = FenwoldNostrAccountsManager::create(std::move(store), std::move(*vault),
                                                     environment.clock());
  if (!manager) {
    return std::unexpected(error::accounts_error(manager.error()));
  }
  return std::move(*manager);
}

AccountSecretBackendStatus secret_backend_status(const fenwold::config::RuntimeConfig& config,
                                                 const fenwold::config::Environment& environment) {
  using fenwold_secret_vault::backend::to_text;
  using SelectionError = fenwold_secret_vault::error::FenwoldSecretVaultError;
  const auto& secrets = config.account_secrets;
  AccountSecretBackendStatus status{
      .configured_primary = std::string(to_text(secrets.configured_primary.kind()))};
  if (secrets.configured_fallback) {
    status.configured_fallback = std::string(to_text(secrets.configured_fallback->kind()));
  }
  auto availability = secret_backend_availability(environment);
  if (!availability) {
    status.state = SecretBackendState::error;
    status.reason = "account secret backend: " + availability.error().message();
    return status;
  }
  auto resolution = FenwoldNostrAccountsManager::resolve_local_backend(
      {secrets.configured_primary, secrets.configured_fallback}, *availability);
  // With the host vault off and an encrypted file as fallback, the state is ready, the active
  // backend is `encrypted_file` and `used_fallback` is true.
  if (resolution) {
    status.state = SecretBackendState::ready;
    status.active_backend = std::string(to_text(resolution->backend.kind()));
    status.used_fallback = resolution->used_fallback;
    return status;
  }
  // Only these two alternatives count as unavailable. Other resolver errors, such as a refused
  // downgrade from host_vault to memory, give the state `error`.
  const bool unavailable =
      std::holds_alternative<SelectionError::Unavailable>(resolution.error().alternative()) ||
      std::holds_alternative<SelectionError::FallbackUnavailable>(
          resolution.error().alternative());
  status.state = unavailable ? SecretBackendState::unavailable : SecretBackendState::error;
  status.reason = "account secret backend: " + resolution.error().message();
  return status;
}

}  // namespace fenwold::services::account
