#include <sys/stat.h>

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
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) {
    return FenwoldNostrAccountStoreState{};
  }
  auto file = JsonFile<FenwoldNostrAccountStoreState>::load(path_);
  if (!file) {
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
