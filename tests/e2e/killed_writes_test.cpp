#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/toml/reader.hpp"
#include "fenwold_runner.hpp"

namespace fenwold::e2e {
namespace {

using std::chrono::milliseconds;

// Commands killed at random moments, as kill -9 or a lost machine would end
// them: after every kill each file under HOME reads whole, and nothing of
// an unfinished write is left beside it.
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

  void expect_whole_files() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
      const std::filesystem::path& path = entry.path();
      EXPECT_EQ(path.filename().string().find(".tmp"), std::string::npos) << path;
      if (!entry.is_regular_file()) {
        continue;
      }
      std::ifstream stream(path);
      const std::string text(std::istreambuf_iterator<char>(stream), {});
      if (path.extension() == ".toml") {
        EXPECT_TRUE(platform::toml::parse(text).has_value()) << path << "\n" << text;
      } else if (path.extension() == ".json") {
        EXPECT_TRUE(platform::json::parse(text).has_value()) << path << "\n" << text;
      }
    }
  }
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
  }
}

}  // namespace
}  // namespace fenwold::e2e
