#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fenwold/platform/keychain/credential_store.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold_secret_vault/error.hpp"

namespace fenwold_secret_vault::vault {

using error::FenwoldSecretVaultAccessError;
using fenwold::platform::secret::SecretString;

// Keeps one secret text per slot name. Held by shared ownership and usable
// from several threads.
class FenwoldSecretVault {
 public:
  virtual ~FenwoldSecretVault() = default;

  // Stores the slot's secret, replacing an earlier one.
  virtual std::expected<void, FenwoldSecretVaultAccessError> store_secret(
      std::string_view slot, std::string_view secret) = 0;
  // The slot's secret, or nothing when the slot holds none.
  virtual std::expected<std::optional<SecretString>,
                        FenwoldSecretVaultAccessError>
  load_secret(std::string_view slot) = 0;
  // Removes the slot's secret; a slot that holds nothing is a success.
  virtual std::expected<void, FenwoldSecretVaultAccessError> remove_secret(
      std::string_view slot) = 0;
  // Whether the slot holds a secret, looked up without reading it where
  // the vault can tell; a vault that cannot reads it.
  virtual std::expected<bool, FenwoldSecretVaultAccessError> holds_secret(
      std::string_view slot) {
    auto secret = load_secret(slot);
    if (!secret) {
      return std::unexpected(std::move(secret.error()));
    }
    return secret->has_value();
  }

  // Stores the slot's secret as this process's own, where loads do not
  // find it until place_staged_secret gives it the slot. A writer that
  // stages the secret, records what names the slot and only then places
  // it, when killed in between, leaves a staged secret that
  // clear_abandoned_secrets can tell apart from every secret in use. A
  // vault with no place to keep a secret aside stores it at once.
  virtual std::expected<void, FenwoldSecretVaultAccessError> stage_secret(
      std::string_view slot, std::string_view secret) {
    return store_secret(slot, secret);
  }
  // Gives the secret this process staged for the slot to the slot,
  // replacing an earlier one; nothing staged is a success.
  virtual std::expected<void, FenwoldSecretVaultAccessError> place_staged_secret(
      std::string_view slot) {
    (void)slot;
    return {};
  }
  // Clears away what killed writers left: a secret staged by a process
  // that provably runs no more is placed when `is_named` names its slot
  // and no secret is there yet, and removed otherwise. A staged secret
  // whose writer may still run, and every placed secret, named or not,
  // stay. Never fails the caller: what cannot be cleared waits for the
  // next call.
  virtual void clear_abandoned_secrets(
      const std::function<bool(std::string_view slot)>& is_named) {
    (void)is_named;
  }
};

// Secrets in memory only, behind a reader-writer lock. Copies share the
// same secrets. An update abandoned while holding the lock poisons the
// vault: every later operation fails with "memory vault poisoned".
class FenwoldSecretVaultMemory final : public FenwoldSecretVault {
 public:
  FenwoldSecretVaultMemory();

  std::expected<void, FenwoldSecretVaultAccessError> store_secret(
      std::string_view slot, std::string_view secret) override;
  std::expected<std::optional<SecretString>, FenwoldSecretVaultAccessError>
  load_secret(std::string_view slot) override;
  std::expected<void, FenwoldSecretVaultAccessError> remove_secret(
      std::string_view slot) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Secrets as generic-password items of the OS credential store: service
// `service`, account the slot, password the secret. Holds no connection;
// each operation opens the item anew. Failures carry the store's message.
class FenwoldSecretVaultOsKeyring final : public FenwoldSecretVault {
 public:
  // Uses this host's credential store.
  explicit FenwoldSecretVaultOsKeyring(std::string service);
  FenwoldSecretVaultOsKeyring(
      std::string service,
      std::shared_ptr<fenwold::platform::keychain::CredentialStore> store);

  const std::string& service() const { return service_; }

  std::expected<void, FenwoldSecretVaultAccessError> store_secret(
      std::string_view slot, std::string_view secret) override;
  std::expected<std::optional<SecretString>, FenwoldSecretVaultAccessError>
  load_secret(std::string_view slot) override;
  std::expected<void, FenwoldSecretVaultAccessError> remove_secret(
      std::string_view slot) override;

 private:
  std::string service_;
  std::shared_ptr<fenwold::platform::keychain::CredentialStore> store_;
};

}  // namespace fenwold_secret_vault::vault
