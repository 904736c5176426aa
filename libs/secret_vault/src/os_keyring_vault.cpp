/*
 * Passes each vault operation to the credential store as one call keyed by the fixed service and
 * the slot. The store reports a missing entry as an error, which loading turns into an empty
 * result and removal into success. Every other failure becomes an access error that carries the
 * store's message.
 */
#include "fenwold_secret_vault/vault.hpp"

namespace fenwold_secret_vault::vault {
namespace {

using fenwold::platform::keychain::KeychainError;

bool is_no_entry(const KeychainError& error) {
  return error.kind() == KeychainError::Kind::NoEntry;
}

// Only the message survives the conversion, not the error's kind, so `is_no_entry` has to be asked
// before an error passes through here.
FenwoldSecretVaultAccessError access_error(const KeychainError& error) {
  return FenwoldSecretVaultAccessError(error.message());
}

}  // namespace

FenwoldSecretVaultOsKeyring::FenwoldSecretVaultOsKeyring(std::string service)
    : FenwoldSecretVaultOsKeyring(
          std::move(service),
          fenwold::platform::keychain::host_credential_store()) {}

FenwoldSecretVaultOsKeyring::FenwoldSecretVaultOsKeyring(
    std::string service,
    std::shared_ptr<fenwold::platform::keychain::CredentialStore> store)
    : service_(std::move(service)), store_(std::move(store)) {}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldSecretVaultOsKeyring::store_secret(std::string_view slot,
                                          std::string_view secret) {
  if (auto stored = store_->set_password(service_, slot, secret); !stored) {
    return std::unexpected(access_error(stored.error()));
  }
  return {};
}

std::expected<std::optional<SecretString>, FenwoldSecretVaultAccessError>
FenwoldSecretVaultOsKeyring::load_secret(std::string_view slot) {
  auto found = store_->find_password(service_, slot);
  if (found) {
    return std::optional<SecretString>(std::move(*found));
  }
  // A slot without an entry is a normal answer, so it returns a successful result holding no
  // secret, which callers must tell apart from a failed lookup.
  if (is_no_entry(found.error())) {
    return std::nullopt;
  }
  return std::unexpected(access_error(found.error()));
}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldSecretVaultOsKeyring::remove_secret(std::string_view slot) {
  // Removing the same slot twice succeeds both times, since a missing entry is let through.
  if (auto removed = store_->delete_password(service_, slot);
      !removed && !is_no_entry(removed.error())) {
    return std::unexpected(access_error(removed.error()));
  }
  return {};
}

}  // namespace fenwold_secret_vault::vault
