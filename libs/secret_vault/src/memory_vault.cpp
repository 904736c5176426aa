/*
 * Keeps secrets in a map that copies of a vault share through one `State`. Updates take the
 * state's lock exclusively and loads take it shared, and each checks the poison flag before
 * touching the map. A store that runs out of memory sets the flag, which nothing here clears
 * again.
 */
#include <map>
#include <shared_mutex>
#include <mutex>
#include <new>

#include "fenwold_secret_vault/vault.hpp"

namespace fenwold_secret_vault::vault {
namespace {

FenwoldSecretVaultAccessError poisoned() {
  return FenwoldSecretVaultAccessError("memory vault poisoned");
}

}  // namespace

struct FenwoldSecretVaultMemory::State {
  std::shared_mutex lock;
  bool poisoned = false;  // guarded by `lock`
  // Also guarded by `lock`. The transparent comparator lets `find` take a `string_view` without
  // building a `std::string`.
  std::map<std::string, SecretString, std::less<>> secrets;
};

FenwoldSecretVaultMemory::FenwoldSecretVaultMemory()
    : state_(std::make_shared<State>()) {}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldSecretVaultMemory::store_secret(std::string_view slot,
                                       std::string_view secret) {
  const std::unique_lock guard(state_->lock);
  if (state_->poisoned) {
    return std::unexpected(poisoned());
  }
  try {
    state_->secrets.insert_or_assign(std::string(slot),
                                     SecretString::copy_of(secret));
  } catch (const std::bad_alloc&) {
    // The exclusive lock is still held here, so no other thread can reach the map between the
    // failed allocation and the flag being set.
    state_->poisoned = true;
    return std::unexpected(poisoned());
  }
  return {};
}

std::expected<std::optional<SecretString>, FenwoldSecretVaultAccessError>
FenwoldSecretVaultMemory::load_secret(std::string_view slot) {
  const std::shared_lock guard(state_->lock);
  if (state_->poisoned) {
    return std::unexpected(poisoned());
  }
  const auto found = state_->secrets.find(slot);
  if (found == state_->secrets.end()) {
    return std::nullopt;
  }
  // The caller gets its own copy, because a reference into the map could be invalidated by a store
  // or remove once the lock is released.
  return found->second.clone();
}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldSecretVaultMemory::remove_secret(std::string_view slot) {
  const std::unique_lock guard(state_->lock);
  if (state_->poisoned) {
    return std::unexpected(poisoned());
  }
  if (const auto found = state_->secrets.find(slot);
      found != state_->secrets.end()) {
    state_->secrets.erase(found);
  }
  return {};
}

}  // namespace fenwold_secret_vault::vault
