#pragma once

#include <expected>
#include <string_view>

#include "fenwold_nostr_accounts/store.hpp"

namespace fenwold_nostr_accounts::rules {

// A stored state brought to the current version, and whether that changed
// it.
struct CheckedState {
  model::FenwoldNostrAccountStoreState state;
  bool needs_save = false;
};

// "invalid account state: invalid account id `{id}`: expected 64 lower-case
// hexadecimal digits" unless `id` may name a vault slot.
std::expected<void, error::FenwoldNostrAccountsError> check_account_id(
    std::string_view id);

// Loads the store; version 1 becomes 2, a default that names no account is
// dropped; another version or a malformed account id fails.
std::expected<CheckedState, error::FenwoldNostrAccountsError> load_checked(
    store::FenwoldNostrAccountStore& store);

}  // namespace fenwold_nostr_accounts::rules
