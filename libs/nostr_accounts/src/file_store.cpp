#include "fenwold_nostr_accounts/store.hpp"
#include "fenwold_runtime/json_file.hpp"

namespace fenwold_nostr_accounts::store {

namespace {

using fenwold_runtime::json_file::JsonFile;

FenwoldNostrAccountsError store_error(
    const fenwold_runtime::error::RuntimeJsonError& error) {
  return FenwoldNostrAccountsError::store(error.message());
}

}  // namespace

std::expected<FenwoldNostrAccountStoreState, FenwoldNostrAccountsError>
FenwoldNostrFileAccountStore::load() {
  // Only a store that is not there is empty: one that cannot be looked at
  // or read is an error, never a reason to start over.
  auto file = JsonFile<FenwoldNostrAccountStoreState>::load(path_);
  if (!file) {
    if (file.error().kind() == fenwold_runtime::error::RuntimeJsonError::Kind::NotFound) {
      return FenwoldNostrAccountStoreState{};
    }
    return std::unexpected(store_error(file.error()));
  }
  return std::move(file->value());
}

std::expected<void, FenwoldNostrAccountsError> FenwoldNostrFileAccountStore::save(
    const FenwoldNostrAccountStoreState& state) {
  auto file = JsonFile<FenwoldNostrAccountStoreState>::load_or_create_with(
      path_, [&] { return state; });
  if (!file) {
    return std::unexpected(store_error(file.error()));
  }
  file->value() = state;
  file->set_pretty(true);
  if (auto saved = file->save(); !saved) {
    return std::unexpected(store_error(saved.error()));
  }
  return {};
}

}  // namespace fenwold_nostr_accounts::store
