#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/toml/reader.hpp"
#include "fenwold_runner.hpp"

namespace fenwold::e2e {
namespace {

using std::chrono::milliseconds;

// Commands killed at random moments, as kill -9 or a lost machine would end
// them: after every kill each file under HOME reads whole, and nothing but
// a whole copy of an unfinished write is left beside it.
class KilledWriteTest : public FenwoldTest {
 protected:
  std::vector<process::EnvironmentVariable> environment() const {
    return {{"HOME", home().string()}, {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "false"}};
  }

  // How long an unkilled run of `arguments` takes.
  milliseconds duration_of(const std::vector<std::string>& arguments) const {
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = run(arguments, environment());
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  }

  // Runs `fenwold` and kills it, SIGKILL to its process group, once
  // `deadline` has passed unless it ended first.
  void run_killed_after(std::vector<std::string> arguments, milliseconds deadline) const {
    const process::ProcessRequest request{.program = FENWOLD_BINARY,
                                          .arguments = std::move(arguments),
                                          .environment = environment(),
                                          .working_directory = work(),
                                          .deadline = deadline};
    ASSERT_TRUE(process::run_process(request).has_value());
  }

  // The file a staged copy was written for: "store.json" for
  // ".store.json.tmpAb12Cd" and for its journal ".store.json.tmpAb12Cd-journal";
  // nothing for any other name.
  static std::optional<std::filesystem::path> staged_for(const std::filesystem::path& path) {
    constexpr std::size_t random_length = 6;
    std::string name = path.filename().string();
    if (name.ends_with(journal_suffix)) {
      name.resize(name.size() - journal_suffix.size());
    }
    const std::size_t suffix = name.rfind(".tmp");
    if (!name.starts_with('.') || suffix == std::string::npos || suffix == 0 ||
        name.size() != suffix + 4 + random_length) {
      return std::nullopt;
    }
    return path.parent_path() / name.substr(1, suffix - 1);
  }

  void expect_whole_files() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
      const std::filesystem::path& path = entry.path();
      // A copy is unnamed until it is whole and flushed, and then named
      // only for the instant before it is renamed over its file: a kill in
      // that instant leaves a whole copy, which a later write clears away.
      const std::optional<std::filesystem::path> staged = staged_for(path);
      if (!staged) {
        EXPECT_EQ(path.filename().string().find(".tmp"), std::string::npos) << path;
      }
      if (!entry.is_regular_file()) {
        continue;
      }
      std::ifstream stream(path);
      const std::string text(std::istreambuf_iterator<char>(stream), {});
      const std::filesystem::path extension = staged.value_or(path).extension();
      if (extension == ".toml") {
        EXPECT_TRUE(platform::toml::parse(text).has_value()) << path << "\n" << text;
      } else if (extension == ".json") {
        EXPECT_TRUE(platform::json::parse(text).has_value()) << path << "\n" << text;
      }
    }
  }


  std::filesystem::path accounts_store() const {
    return home() / ".fenwold/data/shared/accounts/store.json";
  }
  std::filesystem::path account_secrets() const {
    return home() / ".fenwold/secrets/shared/accounts";
  }

  // The ids of the accounts the store records.
  std::set<std::string> recorded_accounts() const {
    std::ifstream stream(accounts_store());
    const auto store = platform::json::parse(std::string(std::istreambuf_iterator<char>(stream), {}));
    std::set<std::string> ids;
    const platform::json::Value* accounts = store ? store->find("accounts") : nullptr;
    if (accounts != nullptr && accounts->if_array() != nullptr) {
      for (const platform::json::Value& account : *accounts->if_array()) {
        const platform::json::Value* id = account.find("account_id");
        if (id != nullptr && id->if_string() != nullptr) ids.insert(*id->if_string());
      }
    }
    return ids;
  }

  // What a run leaves only when it is killed: staged copies, journals and
  // secrets of no account.
  std::vector<std::filesystem::path> leftovers() const {
    const std::set<std::string> recorded = recorded_accounts();
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
      const std::filesystem::path& path = entry.path();
      const std::string name = path.filename().string();
      const bool orphan_secret =
          path.parent_path() == account_secrets() && name.ends_with(secret_suffix) &&
          !recorded.contains(name.substr(0, name.size() - secret_suffix.size()));
      if (staged_for(path) || name.ends_with(journal_suffix) || orphan_secret) {
        found.push_back(path);
      }
    }
    return found;
  }

  // Whatever a killed run left is made to look two minutes old and `next`
  // is run to its end: nothing of it may be left for good.
  void expect_leftovers_cleared_by(const std::vector<std::string>& next) const {
    const std::vector<std::filesystem::path> left = leftovers();
    if (left.empty()) {
      return;
    }
    for (const std::filesystem::path& path : left) {
      std::filesystem::last_write_time(
          path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    const RunResult result = run(next, environment());
    ASSERT_EQ(result.exit_code, 0) << next[1] << ": " << result.standard_error;
    for (const std::filesystem::path& path : leftovers()) {
      ADD_FAILURE() << "left for good: " << path;
    }
  }

  static constexpr std::string_view journal_suffix = "-journal";
  static constexpr std::string_view secret_suffix = ".secret.json";
};

TEST_F(KilledWriteTest, AKilledFarmSetOrAccountCreateLeavesWholeFilesAndNoSibling) {
  ASSERT_EQ(run({"account", "create"}, environment()).exit_code, 0);
  ASSERT_EQ(run({"farm", "init", "--name", "Hill Farm"}, environment()).exit_code, 0);
  const std::vector<std::string> create = {"account", "create"};
  const auto farm_set = [](int round) {
    return std::vector<std::string>{"farm", "set", "about", "round " + std::to_string(round)};
  };
  const milliseconds create_time = duration_of(create);
  const milliseconds set_time = duration_of(farm_set(0));

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  constexpr int rounds = 100;
  for (int round = 1; round <= rounds && !HasFailure(); ++round) {
    const bool creates = round % 2 == 0;
    std::uniform_int_distribution<milliseconds::rep> moment(
        1, (creates ? create_time : set_time).count());
    run_killed_after(creates ? create : farm_set(round), milliseconds(moment(random)));
    SCOPED_TRACE("round " + std::to_string(round));
    expect_whole_files();
    expect_leftovers_cleared_by(creates ? create : farm_set(round));
  }
}

// Each killed init is a first one, the one that builds the replica beside
// its place; the next init clears away what it left, whether it then
// builds the replica again or finds it in place.
TEST_F(KilledWriteTest, AKilledLocalInitLeavesNoCopyOfTheReplicaForGood) {
  const std::vector<std::string> init = {"local", "init"};
  const std::filesystem::path replica = home() / ".fenwold/data/apps/cli/replica/replica.sqlite";
  const milliseconds init_time = duration_of(init);

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<milliseconds::rep> moment(1, init_time.count());
  constexpr int rounds = 40;
  for (int round = 1; round <= rounds && !HasFailure(); ++round) {
    std::filesystem::remove(replica);
    run_killed_after(init, milliseconds(moment(random)));
    SCOPED_TRACE("round " + std::to_string(round));
    expect_whole_files();
    expect_leftovers_cleared_by(init);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(replica));
}

}  // namespace
}  // namespace fenwold::e2e
