// The whole `fenwold sync status` and `fenwold local status` processes on
// replicas of 100, 1,000 and 5,000 farms (as make_farms_replica fills
// them, the replicas of replica_sync_status_bench). The per_farm counter
// is the time of a run per farm: it should not grow with the farms, and
// should stay near the in-process figure of replica_sync_status_bench.
//
// Run with --benchmark_enable_random_interleaving=true and compare medians.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "process_run.hpp"
#include "replica_bench_fixture.hpp"

namespace {

// A HOME whose replica holds `farms` farms.
std::filesystem::path home_with_farms(std::size_t farms) {
  const std::filesystem::path home_name = "status-home-" + std::to_string(farms);
  const std::filesystem::path replica = fenwold_bench::replica_under(home_name);
  std::filesystem::create_directories((fenwold_bench::bench_folder() / replica).parent_path());
  fenwold_bench::make_farms_replica(replica.string(), farms);
  return fenwold_bench::bench_folder() / home_name;
}

struct Command {
  const char* name;
  std::vector<std::string> arguments;
};

const std::array<Command, 2> commands{{
    {"sync_status", {"--relay", "wss://relay.example", "sync", "status"}},
    {"local_status", {"local", "status"}},
}};

void run_process(benchmark::State& state, std::vector<std::string> words,
                 std::filesystem::path home, std::size_t farms) {
  fenwold_bench::measure_runs(state, words, home, 0);
  state.counters["per_farm"] = benchmark::Counter(
      static_cast<double>(farms), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}

const int registered = [] {
  for (const std::size_t farms : {100, 1000, 5000}) {
    const std::filesystem::path home = home_with_farms(farms);
    for (const Command& command : commands) {
      std::vector<std::string> words{FENWOLD_BINARY};
      words.insert(words.end(), command.arguments.begin(), command.arguments.end());
      benchmark::RegisterBenchmark(
          ("status/" + std::string(command.name) + "/" + std::to_string(farms)).c_str(),
          run_process, words, home, farms)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5);
    }
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
