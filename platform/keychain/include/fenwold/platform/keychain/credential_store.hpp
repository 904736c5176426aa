#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string_view>

#include "fenwold/platform/keychain/keychain_error.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"

namespace fenwold::platform::keychain {

// Generic-password items of the user's credential store, one per service
// and account. Abstract so tests can give a store of their own; every
// operation first opens the entry, refusing an empty service or account.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The item's password. `NoEntry` when no item matches, `BadEncoding` when
  // the stored password is not UTF-8.
  std::expected<secret::SecretString, KeychainError> find_password(
      std::string_view service, std::string_view account) const;

  // Creates the item, or replaces its password when it exists.
  std::expected<void, KeychainError> set_password(std::string_view service,
                                                  std::string_view account,
                                                  std::string_view password);

  // Deletes the item; `NoEntry` when no item matches.
  std::expected<void, KeychainError> delete_password(std::string_view service,
                                                     std::string_view account);

 protected:
  // The store's own work, called with a non-empty service and account.
  virtual std::expected<secret::SecretBytes, KeychainError> find_item(
      std::string_view service, std::string_view account) const = 0;
  virtual std::expected<void, KeychainError> set_item(
      std::string_view service, std::string_view account,
      std::span<const std::uint8_t> password) = 0;
  virtual std::expected<void, KeychainError> delete_item(
      std::string_view service, std::string_view account) = 0;
};

// The credential store of this host. Hosts without one get a store whose
// every operation fails with `NoStorageAccess`.
std::shared_ptr<CredentialStore> host_credential_store();

}  // namespace fenwold::platform::keychain
