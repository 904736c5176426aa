#pragma once

#include <cstdint>
#include <string>

#include "fenwold_identity/error.hpp"
#include "fenwold_secret_vault/error.hpp"

namespace fenwold_nostr_accounts::error {

// The error of the account store and the accounts manager: a kind and a
// text. The message is the kind's prefix followed by the text;
// PublicKeyMismatch has a fixed message and no text.
class FenwoldNostrAccountsError {
 public:
  enum class Kind : std::uint8_t {
    Identity,              // "identity error: "
    Store,                 // "store error: "
    Vault,                 // "vault error: "
    AccountNotFound,       // "account not found: "
    AccountAlreadyExists,  // "account already exists: "
    InvalidAccountState,   // "invalid account state: "
    InvalidSelector,       // "invalid account selector: "
    AmbiguousSelector,     // "account selector is ambiguous: "
    PublicKeyMismatch,     // "public key does not match secret key"
  };

  FenwoldNostrAccountsError(Kind kind, std::string text)
      : kind_(kind), text_(std::move(text)) {}

  static FenwoldNostrAccountsError identity(std::string text) {
    return {Kind::Identity, std::move(text)};
  }
  static FenwoldNostrAccountsError store(std::string text) {
    return {Kind::Store, std::move(text)};
  }
  static FenwoldNostrAccountsError vault(std::string text) {
    return {Kind::Vault, std::move(text)};
  }
  static FenwoldNostrAccountsError account_not_found(std::string text) {
    return {Kind::AccountNotFound, std::move(text)};
  }
  static FenwoldNostrAccountsError invalid_account_state(std::string text) {
    return {Kind::InvalidAccountState, std::move(text)};
  }
  static FenwoldNostrAccountsError invalid_selector(std::string text) {
    return {Kind::InvalidSelector, std::move(text)};
  }
  static FenwoldNostrAccountsError ambiguous_selector(std::string text) {
    return {Kind::AmbiguousSelector, std::move(text)};
  }
  static FenwoldNostrAccountsError public_key_mismatch() {
    return {Kind::PublicKeyMismatch, {}};
  }

  // Only the source error's message is kept.
  static FenwoldNostrAccountsError from(
      const fenwold_identity::error::IdentityError& error) {
    return identity(error.message());
  }
  static FenwoldNostrAccountsError from(
      const fenwold_secret_vault::error::FenwoldSecretVaultAccessError& error) {
    return vault(error.message());
  }

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  std::string message() const;

  friend bool operator==(const FenwoldNostrAccountsError&,
                         const FenwoldNostrAccountsError&) = default;

 private:
  Kind kind_;
  std::string text_;
};

}  // namespace fenwold_nostr_accounts::error
