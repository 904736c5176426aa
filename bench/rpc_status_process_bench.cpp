// The whole-process cost of `fenwold --json rpc status` against the daemon
// double beside `curl -s` posting the same request to it: both are spawned
// the same way, with standard output to /dev/null, an empty HOME and
// working directory and only the variables they need. Compare the medians.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fenwold/platform/fs/testing/temp_folder.hpp>

#include "fenwold_test_daemon/test_daemon.hpp"

namespace {

using Scratch = fenwold::platform::fs::testing::TempFolder;

// The one daemon double every run asks.
fenwold::test_support::TestDaemon& daemon() {
  static std::unique_ptr<fenwold::test_support::TestDaemon> started =
      fenwold::test_support::TestDaemon::start({}).value();
  return *started;
}

bool run_once(const std::vector<std::string>& words, const std::vector<std::string>& environment,
              const Scratch& scratch) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  variables.push_back("HOME=" + scratch.path().string());
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, scratch.path().c_str());
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void fenwold_rpc_status(benchmark::State& state) {
  const Scratch scratch;
  const std::vector<std::string> environment{"FENWOLD_RPC_URL=" + daemon().url(),
                                             "FENWOLD_RPC_BEARER_TOKEN=test-bridge-token"};
  for (auto _ : state) {
    if (!run_once({FENWOLD_BINARY, "--json", "rpc", "status"}, environment, scratch)) {
      state.SkipWithError("fenwold did not run as expected");
      return;
    }
  }
}

void curl_post(benchmark::State& state) {
  const Scratch scratch;
  for (auto _ : state) {
    if (!run_once({FENWOLD_CURL_PROGRAM, "-s", "-f", "-X", "POST", "-H",
                   "Content-Type: application/json", "-H",
                   "Authorization: Bearer test-bridge-token", "--data",
                   R"({"jsonrpc":"2.0","id":1,"method":"bridge.status"})", daemon().url()},
                  {}, scratch)) {
      state.SkipWithError("curl did not run as expected");
      return;
    }
  }
}

const int registered = [] {
  for (auto* benchmark : {
           benchmark::RegisterBenchmark("process/curl_post_bridge_status", curl_post),
           benchmark::RegisterBenchmark("process/fenwold_json_rpc_status", fenwold_rpc_status),
       }) {
    benchmark->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(9);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
