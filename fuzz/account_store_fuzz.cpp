// The local accounts file ("store.json") as the account commands open it:
// read from its file, brought to the current version and checked. A store
// that opens, saved as the program saves it, opens again to the same
// accounts and default.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold_nostr_accounts/manager.hpp"
#include "fenwold_nostr_accounts/store.hpp"
#include "fenwold_secret_vault/vault.hpp"
#include "support/fuzz_input.hpp"

namespace {

namespace accounts = fenwold_nostr_accounts;
using accounts::manager::FenwoldNostrAccountsManager;

// Opening with "wb" truncates the file, so nothing of a longer earlier input remains. An empty
// input skips fwrite, and the result of fclose counts because buffered bytes may fail to reach the
// file only then.
void write_whole(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  fenwold::fuzz::require(file != nullptr);
  fenwold::fuzz::require(size == 0 || std::fwrite(data, 1, size, file) == size);
  fenwold::fuzz::require(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The folder and the clock are made once and serve all runs in the process; each run overwrites
  // the same file. The clock is built from a fixed value, so the time does not vary the result.
  static const fenwold::platform::fs::testing::TempFolder folder;
  static const fenwold::platform::clock::SetClock clock{{}};
  const std::filesystem::path path = folder.path() / "store.json";
  write_whole(path, data, size);

  auto store = std::make_shared<accounts::store::FenwoldNostrFileAccountStore>(path);
  // A new in-memory vault for each input, so no secret carries over from an earlier run.
  auto vault = std::make_shared<fenwold_secret_vault::vault::FenwoldSecretVaultMemory>();
  auto opened = FenwoldNostrAccountsManager::create(store, vault, clock);
  // Refusing the input is a normal result; the message is still built so that its code runs too.
  if (!opened) {
    (void)opened.error().message();
    return 0;
  }
  auto records = opened->list_accounts();
  auto default_id = opened->default_account_id();
  fenwold::fuzz::require(records && default_id);

  // Built from what the manager reports, not from the input bytes, so the save covers the accounts
  // as they were after opening.
  const accounts::model::FenwoldNostrAccountStoreState state{.default_account_id = *default_id,
                                                             .accounts = *records};
  fenwold::fuzz::require(store->save(state).has_value());
  // A second manager over the same store and vault, which has to accept what was just saved.
  auto again = FenwoldNostrAccountsManager::create(store, vault, clock);
  fenwold::fuzz::require(again.has_value());
  auto records_again = again->list_accounts();
  auto default_again = again->default_account_id();
  // Each result is tested before it is dereferenced, so a failed read ends in the requirement and
  // not in undefined behaviour.
  fenwold::fuzz::require(records_again && *records_again == *records && default_again &&
                         *default_again == *default_id);
  return 0;
}
