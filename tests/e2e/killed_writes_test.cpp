#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <signal.h>

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/toml/reader.hpp"
#include "fenwold_runner.hpp"
#include "file_text.hpp"
#include "managed_runtime.hpp"
#include <fenwold_runtime_manager/testing/archive_builder.hpp>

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
      const std::string text = read_text(path);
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
    const auto store = platform::json::parse(read_text(accounts_store()));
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
  // account secrets staged and never placed.
  std::vector<std::filesystem::path> leftovers() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
      const std::filesystem::path& path = entry.path();
      const std::string name = path.filename().string();
      const bool staged_secret = path.parent_path() == account_secrets() &&
                                 name.find(".pending-") != std::string::npos;
      if (staged_for(path) || name.ends_with(journal_suffix) || staged_secret) {
        found.push_back(path);
      }
    }
    return found;
  }

  // Every account here was created with a key: a create killed after its
  // account was recorded must not have lost it.
  void expect_every_account_keeps_its_key() const {
    for (const std::string& id : recorded_accounts()) {
      EXPECT_TRUE(std::filesystem::is_regular_file(account_secrets() /
                                                   (id + std::string(secret_suffix))))
          << "no key for " << id;
    }
  }

  // Whatever a killed run left is made to look two minutes old and `next`
  // is run to its end: nothing of it may be left for good, and no account
  // loses its key.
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
    expect_every_account_keeps_its_key();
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
  expect_every_account_keeps_its_key();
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
  constexpr int rounds = 24;
  for (int round = 1; round <= rounds && !HasFailure(); ++round) {
    std::filesystem::remove(replica);
    run_killed_after(init, milliseconds(moment(random)));
    SCOPED_TRACE("round " + std::to_string(round));
    expect_whole_files();
    expect_leftovers_cleared_by(init);
  }
  // A round killed before it wrote anything leaves nothing to clear away,
  // so the last word is an init that runs to its end.
  const RunResult last = run(init, environment());
  EXPECT_EQ(last.exit_code, 0) << last.standard_error;
  EXPECT_TRUE(std::filesystem::is_regular_file(replica));
}

// `runtime start` and `runtime install` killed at each write-related
// system call in turn, by a SIGKILL that strace injects there; after each
// kill the next commands find no daemon the instance does not know, an
// install that is whole or says it is not, and nothing staged left.
class KilledRuntimeTest : public KilledWriteTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(strace)) GTEST_SKIP() << "needs " << strace;
    // The daemon is one process: `exec` leaves no shell beside it.
    const std::filesystem::path cache = daemon_cache(home());
    std::filesystem::create_directories(cache);
    ASSERT_TRUE(fenwold_runtime_manager::testing::write_tar_gz(
        cache / daemon_archive_name,
        {{"fenwoldd", AE_IFREG, "#!/bin/sh\nexec sleep 300\n", "", "", 0755}}));
    ASSERT_EQ(run({"runtime", "install", "fenwoldd"}, environment()).exit_code, 0);
  }

  void TearDown() override {
    for (const pid_t pid : processes_of_home()) ::kill(pid, SIGKILL);
  }

  std::filesystem::path install_dir() const {
    return runtime_manager_folder(home(), "data") / "installs/fenwoldd/local";
  }
  std::filesystem::path state_dir() const {
    return runtime_manager_folder(home(), "data") / "state/fenwoldd/local";
  }
  std::filesystem::path run_dir() const {
    return runtime_manager_folder(home(), "run") / "fenwoldd/local";
  }
  std::filesystem::path secrets_dir() const {
    return runtime_manager_folder(home(), "secrets") / "fenwoldd/local";
  }

  // Runs `fenwold` with `arguments` under strace, which kills it at the
  // `nth` call of `syscall`; whether it was killed (not: it ended first).
  bool run_killed_at(const std::string& syscall, int nth,
                     const std::vector<std::string>& arguments) const {
    std::vector<std::string> traced{"-qq", "-o", "/dev/null", "-e", "trace=" + syscall,
                                    "-e",
                                    "inject=" + syscall + ":signal=KILL:when=" +
                                        std::to_string(nth),
                                    "--", FENWOLD_BINARY};
    traced.insert(traced.end(), arguments.begin(), arguments.end());
    // The leak checker of a sanitized build cannot run under a tracer.
    std::vector<process::EnvironmentVariable> variables = environment();
    variables.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    const auto result = process::run_process({.program = strace,
                                              .arguments = std::move(traced),
                                              .environment = std::move(variables),
                                              .working_directory = work(),
                                              .deadline = milliseconds(60'000)});
    EXPECT_TRUE(result.has_value());
    return result && std::holds_alternative<process::Signaled>(result->termination);
  }

  // The live processes whose environment holds this test's HOME: the
  // daemon, and whatever of a killed command has not ended yet.
  std::vector<pid_t> processes_of_home() const {
    const std::string entry = "HOME=" + home().string();
    std::vector<pid_t> found;
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
      const std::string name = process.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string variables = read_text(process.path() / "environ");
      const std::string stat = read_text(process.path() / "stat");
      const std::size_t name_end = stat.rfind(") ");
      const bool zombie = name_end == std::string::npos || stat.substr(name_end + 2, 1) == "Z";
      if (!zombie && ("\0" + variables).find("\0" + entry + "\0") != std::string::npos) {
        found.push_back(std::stoi(name));
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Waits up to five seconds for the processes of HOME to be `expected`.
  void expect_processes(const std::vector<pid_t>& expected) const {
    std::vector<pid_t> found = processes_of_home();
    for (int attempt = 0; attempt < 100 && found != expected; ++attempt) {
      std::this_thread::sleep_for(milliseconds(50));
      found = processes_of_home();
    }
    EXPECT_EQ(found, expected);
  }

  std::vector<pid_t> daemon_of_pid_file() const {
    std::ifstream file(run_dir() / "runtime.pid");
    pid_t pid = 0;
    return file >> pid ? std::vector<pid_t>{pid} : std::vector<pid_t>{};
  }

  std::string state_of(const std::vector<std::string>& arguments, int exit_code,
                       std::string_view key) const {
    std::vector<std::string> as_json{"--json"};
    as_json.insert(as_json.end(), arguments.begin(), arguments.end());
    const RunResult result = run(as_json, environment());
    EXPECT_EQ(result.exit_code, exit_code) << result.standard_error;
    const auto value = platform::json::parse(result.standard_output);
    const platform::json::Value* member = value ? value->find(key) : nullptr;
    return member != nullptr && member->if_string() != nullptr ? *member->if_string() : "";
  }

  // Whether the token file holds the bearer token the daemon's settings
  // give it.
  bool install_is_whole() const {
    const std::string token = read_text(secrets_dir() / "bridge-bearer-token.txt");
    const std::string settings = read_text(state_dir() / "config.toml");
    return token.size() == 48 &&
           settings.find("bearer_token = \"" + token + "\"") != std::string::npos;
  }

  // The text at `keys` in the TOML file `file`, through the first element
  // of an array on the way; empty when the file or the key is missing.
  static std::string toml_text(const std::filesystem::path& file,
                               std::initializer_list<std::string_view> keys) {
    const auto document = platform::toml::parse(read_text(file));
    const platform::json::Value* value = document ? &document->root() : nullptr;
    for (const std::string_view key : keys) {
      if (value != nullptr && value->if_array() != nullptr) {
        value = value->if_array()->empty() ? nullptr : &value->if_array()->front();
      }
      value = value != nullptr ? value->find(key) : nullptr;
    }
    return value != nullptr && value->if_string() != nullptr ? *value->if_string() : "";
  }

  // Whether the settings, the token file, "instance.toml" and the registry
  // tell the same: the address the registry calls is the one the settings
  // give, and the token file holds the settings' token (none when the
  // bridge is off), where both records say it is.
  bool config_files_agree() const {
    const std::filesystem::path settings = state_dir() / "config.toml";
    const std::filesystem::path registry =
        runtime_manager_folder(home(), "config") / "instances.toml";
    const std::filesystem::path record = state_dir() / "instance.toml";
    const std::filesystem::path token_file = secrets_dir() / "bridge-bearer-token.txt";
    const std::string token = toml_text(settings, {"config", "bridge", "bearer_token"});
    const std::string token_text = read_text(token_file);
    const std::string endpoint = "http://" + toml_text(settings, {"config", "rpc", "addr"});
    const std::string reference = token.empty() ? "" : token_file.string();
    return toml_text(registry, {"instances", "health_endpoint"}) == endpoint &&
           toml_text(record, {"health_endpoint"}) == endpoint &&
           toml_text(registry, {"instances", "secret_material_ref"}) == reference &&
           toml_text(record, {"secret_material_ref"}) == reference &&
           token_text == token && std::filesystem::exists(token_file) == !token.empty();
  }

  // Nothing of a killed install is left beside the install folder.
  void expect_nothing_staged() const {
    for (const auto& entry : std::filesystem::directory_iterator(install_dir().parent_path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".unpack-"), std::string::npos) << name;
      EXPECT_EQ(name.find(".previous-"), std::string::npos) << name;
    }
  }

  // Each call of each of these, in turn, is where a run is killed: the
  // spawn, and each step that changes what a file or folder name holds (a
  // kill at a flush leaves what a kill at the next of these leaves).
  static constexpr std::array write_calls{"clone", "clone3", "linkat", "rename", "renameat2",
                                          "unlinkat"};
  static constexpr const char* strace = "/usr/bin/strace";
};

// The next start finds the daemon a killed start let run, or runs the
// one daemon there is: a daemon it does not know would be a second
// process beside the one the pid file names.
TEST_F(KilledRuntimeTest, AKilledStartLeavesItsDaemonKnownOrNoneAtAll) {
  const std::vector<std::string> start{"runtime", "start", "fenwoldd"};
  for (const std::string syscall : write_calls) {
    for (int nth = 1; !HasFailure() && run_killed_at(syscall, nth, start); ++nth) {
      SCOPED_TRACE(syscall + " " + std::to_string(nth));
      expect_whole_files();
      EXPECT_EQ(state_of(start, 0, "state"), "running");
      EXPECT_EQ(daemon_of_pid_file().size(), 1u);
      expect_processes(daemon_of_pid_file());
      EXPECT_EQ(state_of({"runtime", "stop", "fenwoldd"}, 0, "state"), "stopped");
      expect_processes({});
    }
  }
}

TEST_F(KilledRuntimeTest, AKilledInstallLeavesAWholeInstallOrSaysItIsIncomplete) {
  const std::vector<std::string> install{"runtime", "install", "fenwoldd"};
  int left_apart = 0;
  for (const std::string syscall : write_calls) {
    for (int nth = 1; !HasFailure() && run_killed_at(syscall, nth, install); ++nth) {
      SCOPED_TRACE(syscall + " " + std::to_string(nth));
      expect_whole_files();
      // A kill between the token file and the settings leaves them apart;
      // start must then refuse to run a daemon no bridge call could reach.
      if (!install_is_whole()) {
        ++left_apart;
        const RunResult started = run({"runtime", "start", "fenwoldd"}, environment());
        EXPECT_EQ(started.exit_code, 3) << started.standard_error;
        EXPECT_NE(started.standard_output.find("has an incomplete install"), std::string::npos)
            << started.standard_output;
        expect_processes({});
      }
      ASSERT_EQ(run(install, environment()).exit_code, 0);
      EXPECT_TRUE(install_is_whole());
      expect_nothing_staged();
    }
  }
  // The kill points reach the moment between the two files.
  EXPECT_GT(left_apart, 0);
}

// A config set writes the token file, the settings, "instance.toml" and the
// registry; killed at any of those writes it leaves them agreeing, or a
// start that refuses and names the mend, which brings them level again.
TEST_F(KilledRuntimeTest, AKilledConfigSetLeavesFilesThatAgreeOrAStartThatNamesTheMend) {
  const auto config_set = [](std::string key, std::string value) {
    return std::vector<std::string>{"runtime", "config", "set", "fenwoldd", std::move(key),
                                    std::move(value)};
  };
  const std::string first_token(48, 'a');
  const struct {
    std::vector<std::string> before;
    std::vector<std::string> killed;
  } changes[] = {
      {config_set("config.rpc.addr", "127.0.0.1:7070"),
       config_set("config.rpc.addr", "127.0.0.1:7171")},
      {config_set("config.bridge.bearer_token", first_token),
       config_set("config.bridge.bearer_token", std::string(48, 'b'))},
      {config_set("config.bridge.bearer_token", first_token),
       config_set("config.bridge.enabled", "false")},
  };
  int left_apart = 0;
  for (const auto& change : changes) {
    for (const std::string syscall : write_calls) {
      for (int nth = 1; !HasFailure(); ++nth) {
        SCOPED_TRACE(change.killed[4] + " " + syscall + " " + std::to_string(nth));
        ASSERT_EQ(run(change.before, environment()).exit_code, 0);
        if (!run_killed_at(syscall, nth, change.killed)) break;
        expect_whole_files();
        if (config_files_agree()) continue;
        ++left_apart;
        const RunResult started = run({"runtime", "start", "fenwoldd"}, environment());
        EXPECT_EQ(started.exit_code, 3) << started.standard_error;
        EXPECT_NE(started.standard_output.find(
                      "repeat `fenwold runtime config set fenwoldd " + change.killed[4]),
                  std::string::npos)
            << started.standard_output;
        expect_processes({});
        ASSERT_EQ(run(change.killed, environment()).exit_code, 0);
        EXPECT_TRUE(config_files_agree());
      }
    }
  }
  // The kill points reach the moments between the files.
  EXPECT_GT(left_apart, 0);
}

}  // namespace
}  // namespace fenwold::e2e
