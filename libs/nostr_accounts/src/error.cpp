/*
 * Turns an account error into the text a user sees: a prefix chosen by the error's kind, followed
 * by the detail the error carries.
 */
#include "fenwold_nostr_accounts/error.hpp"

#include <array>
#include <string_view>

namespace fenwold_nostr_accounts::error {

namespace {

// Indexed by the numeric value of Kind, so the order must follow that enum.
constexpr std::array<std::string_view, 9> prefixes{
    "identity error: ",
    "store error: ",
    "vault error: ",
    "account not found: ",
    "account already exists: ",
    "invalid account state: ",
    "invalid account selector: ",
    "account selector is ambiguous: ",
    "public key does not match secret key",
};

}  // namespace

// The mismatch text is complete by itself, so text_ is ignored for that kind.
std::string FenwoldNostrAccountsError::message() const {
  std::string text(prefixes[static_cast<std::size_t>(kind_)]);
  if (kind_ != Kind::PublicKeyMismatch) {
    text += text_;
  }
  return text;
}

}  // namespace fenwold_nostr_accounts::error
