// The whole-process cost of `fenwold --json rpc status` against the daemon
// double beside `curl -s` posting the same request to it: both are spawned
// the same way, with standard output to /dev/null, an empty HOME and
// working directory and only the variables they need. Compare the medians;
// "page_faults" and "max_rss_kb" are each child's own.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fenwold/platform/fs/testing/temp_folder.hpp>

#include "fenwold_test_daemon/test_daemon.hpp"
#include "process_run.hpp"

namespace {

using Scratch = fenwold::platform::fs::testing::TempFolder;

// The one daemon double every run asks.
fenwold::test_support::TestDaemon& daemon() {
  static std::unique_ptr<fenwold::test_support::TestDaemon> started =
      fenwold::test_support::TestDaemon::start({}).value();
  return *started;
}

void fenwold_rpc_status(benchmark::State& state) {
  const Scratch scratch;
  fenwold_bench::measure_runs(state, {FENWOLD_BINARY, "--json", "rpc", "status"}, scratch.path(),
                              0,
                              {"FENWOLD_RPC_URL=" + daemon().url(),
                               "FENWOLD_RPC_BEARER_TOKEN=test-bridge-token"});
}

void curl_post(benchmark::State& state) {
  const Scratch scratch;
  fenwold_bench::measure_runs(
      state,
      {FENWOLD_CURL_PROGRAM, "-s", "-f", "-X", "POST", "-H", "Content-Type: application/json", "-H",
       "Authorization: Bearer test-bridge-token", "--data",
       R"({"jsonrpc":"2.0","id":1,"method":"bridge.status"})", daemon().url()},
      scratch.path(), 0);
}

const int registered = [] {
  for (auto* benchmark : {
           benchmark::RegisterBenchmark("process/curl_post_bridge_status", curl_post),
           benchmark::RegisterBenchmark("process/fenwold_json_rpc_status", fenwold_rpc_status),
       }) {
    benchmark->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
