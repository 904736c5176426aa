// The sync status of replicas of 100, 1,000 and 5,000 farms (as
// make_farms_replica fills them); the per_farm counter is the time per
// farm, which should not grow with size.
#include <benchmark/benchmark.h>

#include "fenwold_replica_sync/sync_state.hpp"
#include "replica_bench_fixture.hpp"

namespace {

std::filesystem::path farms_replica(std::size_t farms) {
  return fenwold_bench::make_farms_replica("farms-" + std::to_string(farms) + ".sqlite", farms);
}

void BM_SyncStatus(benchmark::State& state) {
  const auto farms = static_cast<std::size_t>(state.range(0));
  const auto path = farms_replica(farms);
  auto executor = *fenwold_sql_core::SqliteExecutor::open(path);
  for (auto _ : state) {
    auto status = fenwold_replica_sync::sync_state::fenwold_replica_sync_status(executor);
    if (!status) {
      state.SkipWithError(status.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(status);
  }
  state.counters["per_farm"] = benchmark::Counter(
      static_cast<double>(farms), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_SyncStatus)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
