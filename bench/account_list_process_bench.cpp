// The whole `fenwold --json account list` process over 500 local accounts
// whose keys sit in the encrypted file vault, beside jq writing the same
// bytes from the store file alone: the floor of a list that needs to know
// only whether each key is there. Before any timing the set-up checks that
// both write identical output.
//
// Run with --benchmark_enable_random_interleaving=true so the repetitions
// of both runs alternate, and compare medians. Per run, "page_faults" is
// the child's minor faults and "max_rss_kb" its peak resident memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fenwold/platform/fs/testing/temp_folder.hpp>

#include "fenwold_identity/identity.hpp"
#include "fenwold_nostr_accounts/store.hpp"
#include "fenwold_protected_store/file.hpp"
#include "process_run.hpp"

namespace {

constexpr std::size_t account_count = 500;

// The same view as `fenwold --json account list`, every account local (a
// list of accounts carries no actions).
constexpr const char* jq_list =
    R"(.default_account_id as $default | {source: "shared account store · local first", )"
    R"(count: (.accounts | length), accounts: [.accounts[] | {id: .account_id, )"
    R"(signer: "local", is_default: (.account_id == $default)}]})";

const std::filesystem::path& home() {
  static const fenwold::platform::fs::testing::TempFolder folder;
  return folder.path();
}

std::filesystem::path store_path() { return home() / ".fenwold/data/shared/accounts/store.json"; }

// `account_count` accounts, the first the default, each key sealed in the
// vault where `fenwold` looks for it.
void fill_home() {
  fenwold_protected_store::file::FenwoldProtectedFileSecretVault vault(
      home() / ".fenwold/secrets/shared/accounts");
  fenwold_nostr_accounts::model::FenwoldNostrAccountStoreState state{.version = 2};
  for (std::size_t n = 0; n < account_count; ++n) {
    const auto identity = fenwold_identity::identity::FenwoldIdentity::generate();
    (void)vault.store_secret(identity.id().as_str(), identity.secret_key_hex().view());
    state.accounts.push_back({.account_id = identity.id(),
                              .public_identity = identity.to_public(),
                              .created_at_unix = 1'700'000'000,
                              .updated_at_unix = 1'700'000'000});
  }
  state.default_account_id = state.accounts.front().account_id.as_str();
  (void)fenwold_nostr_accounts::store::FenwoldNostrFileAccountStore(store_path()).save(state);
}

const std::vector<std::string> environment{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE=0"};

std::vector<std::string> fenwold_words() {
  return {FENWOLD_BINARY, "--json", "account", "list"};
}
std::vector<std::string> jq_words() {
  return {FENWOLD_JQ_PROGRAM, jq_list, store_path().string()};
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Whether both programs write the same non-empty bytes.
bool same_output() {
  const std::filesystem::path ours = home() / "fenwold.out";
  const std::filesystem::path peers = home() / "jq.out";
  if (!fenwold_bench::run_process_once(fenwold_words(), home(), ours, 0, environment) ||
      !fenwold_bench::run_process_once(jq_words(), home(), peers, 0)) {
    return false;
  }
  const std::string text = file_text(ours);
  return !text.empty() && text == file_text(peers);
}

void run_process(benchmark::State& state, std::vector<std::string> words, bool checked) {
  if (!checked) {
    state.SkipWithError("fenwold and jq wrote different output");
    return;
  }
  fenwold_bench::measure_runs(state, words, home(), 0, environment);
}

const int registered = [] {
  fill_home();
  const bool checked = same_output();
  std::string suffix = "/";
  suffix += std::to_string(account_count);
  for (auto* benchmark : {
           benchmark::RegisterBenchmark(("account_list/fenwold" + suffix).c_str(), run_process,
                                        fenwold_words(), checked),
           benchmark::RegisterBenchmark(("account_list/jq" + suffix).c_str(), run_process,
                                        jq_words(), checked),
       }) {
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(9);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
