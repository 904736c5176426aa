/*
 * Checks a stored account state before the manager uses it. Loading upgrades the version first,
 * then validates each account id, then repairs the default. Nothing is written here: needs_save
 * tells the caller that the state in memory differs from the stored one.
 */
#include "fenwold/platform/result/try.hpp"
#include "state_rules.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace fenwold_nostr_accounts::rules {

using error::FenwoldNostrAccountsError;

std::expected<void, FenwoldNostrAccountsError> check_account_id(
    std::string_view id) {
  if (!model::is_account_id_text(id)) {
    return std::unexpected(FenwoldNostrAccountsError::invalid_account_state(
        fmt::format("invalid account id `{}`: expected 64 lower-case "
                    "hexadecimal digits",
                    id)));
  }
  return {};
}

std::expected<CheckedState, FenwoldNostrAccountsError> load_checked(
    store::FenwoldNostrAccountStore& store) {
  auto loaded = store.load();
  FENWOLD_TRY(loaded);
  CheckedState checked{.state = std::move(*loaded)};
  auto& state = checked.state;
  // Only the number changes here; a version that is neither 1 nor the current one fails before its
  // accounts are looked at.
  if (state.version == 1) {
    state.version = model::current_store_version;
    checked.needs_save = true;
  } else if (state.version != model::current_store_version) {
    return std::unexpected(FenwoldNostrAccountsError::invalid_account_state(
        fmt::format("unsupported accounts schema version {}", state.version)));
  }
  for (const auto& record : state.accounts) {
    FENWOLD_TRY(check_account_id(record.account_id.as_str()));
  }
  // A default without its record would name an account that no lookup finds. Clearing it also sets
  // needs_save, so the repair reaches the disk.
  if (state.default_account_id &&
      std::ranges::none_of(state.accounts, [&](const auto& record) {
        return record.account_id.as_str() == *state.default_account_id;
      })) {
    state.default_account_id.reset();
    checked.needs_save = true;
  }
  return checked;
}

}  // namespace fenwold_nostr_accounts::rules
