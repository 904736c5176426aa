// The whole-process cost of read-only `fenwold` commands beside `/bin/true`,
// the floor of starting any program: all are spawned the same way, with
// standard output to /dev/null, an empty HOME and working directory and a
// clean environment. Run with --benchmark_enable_random_interleaving=true so
// the repetitions of each alternate, and compare the medians. The counter
// "page_faults" is the child's minor faults per run: on this machine a first
// touch of a page is a good part of a start. Other builds of fenwold, named
// in FENWOLD_BENCH_OTHER_BUILDS as a colon-separated list of paths, run the
// same commands beside this build's, so a change's before and after
// interleave too.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <fenwold/platform/fs/testing/temp_folder.hpp>

#include "process_run.hpp"

namespace {

using Scratch = fenwold::platform::fs::testing::TempFolder;

void run_process(benchmark::State& state, std::vector<std::string> words, int expected_code) {
  const Scratch scratch;
  fenwold_bench::measure_runs(state, words, scratch.path(), expected_code);
}

// The unconfigured relay list exits with 3.
constexpr int relay_list_exit_code = 3;

// This build's program, then the other builds to run beside it.
std::vector<std::string> programs_to_measure() {
  std::vector<std::string> programs{FENWOLD_BINARY};
  const char* others = std::getenv("FENWOLD_BENCH_OTHER_BUILDS");
  for (std::string_view rest = others != nullptr ? others : ""; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    if (colon != 0) {
      programs.emplace_back(rest.substr(0, colon));
    }
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return programs;
}

void register_program(const std::string& program, const std::string& suffix) {
  const std::string name = "process/fenwold";
  for (auto* benchmark : {
           benchmark::RegisterBenchmark(
               (name + "_json_relay_list" + suffix).c_str(), run_process,
               std::vector<std::string>{program, "--json", "relay", "list"}, relay_list_exit_code),
           benchmark::RegisterBenchmark(
               (name + "_json_relay_list_given_relay" + suffix).c_str(), run_process,
               std::vector<std::string>{program, "--json", "relay", "list", "--relay",
                                        "wss://a.example"},
               0),
           benchmark::RegisterBenchmark((name + "_version" + suffix).c_str(), run_process,
                                        std::vector<std::string>{program, "--version"}, 0),
       }) {
    benchmark->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9);
  }
}

const int registered = [] {
  benchmark::RegisterBenchmark("process/bin_true", run_process,
                               std::vector<std::string>{"/bin/true"}, 0)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(9);
  const std::vector<std::string> programs = programs_to_measure();
  for (std::size_t at = 0; at < programs.size(); ++at) {
    // The other builds are told apart by their paths.
    register_program(programs[at], at == 0 ? "" : "/" + programs[at]);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
