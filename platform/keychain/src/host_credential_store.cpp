#include "fenwold/platform/keychain/credential_store.hpp"

namespace fenwold::platform::keychain {
namespace {

constexpr std::string_view no_store_detail =
    "no OS credential store on this host";

// This host has no OS credential store: every operation reports the store
// unreachable, so callers treat the host vault as unavailable.
class UnavailableCredentialStore final : public CredentialStore {
 protected:
  std::expected<secret::SecretBytes, KeychainError> find_item(
      std::string_view, std::string_view) const override {
    return std::unexpected(KeychainError::no_storage_access(no_store_detail));
  }

  std::expected<void, KeychainError> set_item(
      std::string_view, std::string_view,
      std::span<const std::uint8_t>) override {
    return std::unexpected(KeychainError::no_storage_access(no_store_detail));
  }

  std::expected<void, KeychainError> delete_item(std::string_view,
                                                 std::string_view) override {
    return std::unexpected(KeychainError::no_storage_access(no_store_detail));
  }
};

}  // namespace

std::shared_ptr<CredentialStore> host_credential_store() {
  return std::make_shared<UnavailableCredentialStore>();
}

}  // namespace fenwold::platform::keychain
