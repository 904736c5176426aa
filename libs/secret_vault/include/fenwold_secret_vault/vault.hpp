#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
  // Clears away what a killed writer left: the secrets of slots that
  // `is_named` rejects once they are a minute old (a store that is still
  // being written names its slot within that time), and copies of secrets
  // staged and never placed. Never fails the caller: what cannot be
  // removed waits for the next call. A vault that keeps nothing on disk has
  // nothing to clear.
  virtual void clear_unnamed_secrets(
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
