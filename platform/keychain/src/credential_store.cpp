/*
 * Runs the checks shared by all credential stores around the virtual calls that do the storing.
 * Each public operation refuses an empty service or account, then hands over to find_item,
 * set_item or delete_item and passes on its failure. Reading also checks the bytes before they
 * become a SecretString.
 */
#include "fenwold/platform/keychain/credential_store.hpp"

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::platform::keychain {
namespace {

constexpr std::string_view empty_reason = "cannot be empty";

// The attribute names are the store's own: the account is its "user".
std::expected<void, KeychainError> open_entry(std::string_view service,
                                              std::string_view account) {
  // The service is checked first, so when both are empty the error names the service.
  if (service.empty()) {
    return std::unexpected(KeychainError::invalid("service", empty_reason));
  }
  if (account.empty()) {
    return std::unexpected(KeychainError::invalid("user", empty_reason));
  }
  return {};
}

}  // namespace

std::expected<secret::SecretString, KeychainError>
CredentialStore::find_password(std::string_view service,
                               std::string_view account) const {
  FENWOLD_TRY(open_entry(service, account));
  auto password = find_item(service, account);
  FENWOLD_TRY(password);
  // Must come before the move below, which gives the bytes away.
  if (!text::is_valid_utf8(password->view())) {
    return std::unexpected(KeychainError::bad_encoding());
  }
  return secret::SecretString::from_bytes(std::move(*password));
}

std::expected<void, KeychainError> CredentialStore::set_password(
    std::string_view service, std::string_view account,
    std::string_view password) {
  if (auto opened = open_entry(service, account); !opened) {
    return opened;
  }
  // The password goes on as a view of the caller's bytes, so they must stay valid until set_item
  // returns. An empty password is not refused here.
  return set_item(
      service, account,
      std::span(reinterpret_cast<const std::uint8_t*>(password.data()),
                password.size()));
}

std::expected<void, KeychainError> CredentialStore::delete_password(
    std::string_view service, std::string_view account) {
  if (auto opened = open_entry(service, account); !opened) {
    return opened;
  }
  return delete_item(service, account);
}

}  // namespace fenwold::platform::keychain
