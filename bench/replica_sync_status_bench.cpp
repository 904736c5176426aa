// The sync status of replicas of 100, 1,000 and 5,000 farms, each with two
// plots, two tags, an owner, a claim, a located link and two profiles; the
// per_farm counter is the time per farm, which should not grow with size.
#include <benchmark/benchmark.h>

#include "fenwold_replica_sync/sync_state.hpp"
#include "replica_bench_fixture.hpp"

namespace {

using fenwold_bench::exec_with;
using fenwold_bench::padded;
using fenwold_bench::stamp;

// A d tag: 22 base64url characters ending in 'A'.
std::string d_tag(char kind, std::size_t n) { return kind + padded(20, 'B', n) + "A"; }

std::filesystem::path farms_replica(std::size_t farms) {
  return fenwold_bench::make_replica("farms-" + std::to_string(farms) + ".sqlite",
                                     [farms](sqlite3* db) {
    for (std::size_t n = 0; n < farms; ++n) {
      const std::string farm = padded(36, 'f', n);
      const std::string pubkey = padded(64, 'a', n);
      const std::string member = padded(64, 'b', n);
      const std::string location = padded(36, 'l', n);
      exec_with(db, "INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name, "
                    "location_city) VALUES (?, ?, ?, ?, ?, 'Farm', 'Town')",
                {farm, stamp, stamp, d_tag('f', n), pubkey});
      exec_with(db, "INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, "
                    "geohash, point, polygon) VALUES (?, ?, ?, 'd', 45.1, 7.2, 'u0', '', '')",
                {location, stamp, stamp});
      exec_with(db, "INSERT INTO farm_gcs_location VALUES (?, ?, ?, ?, ?, 'primary')",
                {padded(36, 'g', n), stamp, stamp, farm, location});
      for (const char* tag : {"veg", "eggs"}) {
        exec_with(db, "INSERT INTO farm_tag VALUES (?, ?, ?, ?, ?)",
                  {padded(36, tag[0], n), stamp, stamp, farm, tag});
      }
      for (std::size_t plot = 0; plot < 2; ++plot) {
        exec_with(db, "INSERT INTO plot (id, created_at, updated_at, d_tag, farm_id, name) "
                      "VALUES (?, ?, ?, ?, ?, 'Plot')",
                  {padded(36, plot == 0 ? 'p' : 'q', n), stamp, stamp,
                   d_tag(plot == 0 ? 'p' : 'q', n), farm});
      }
      exec_with(db, "INSERT INTO farm_member VALUES (?, ?, ?, ?, ?, 'owner')",
                {padded(36, 'm', n), stamp, stamp, farm, member});
      exec_with(db, "INSERT INTO farm_member_claim VALUES (?, ?, ?, ?, ?)",
                {padded(36, 'c', n), stamp, stamp, member, pubkey});
      for (const std::string& key : {pubkey, member}) {
        exec_with(db, "INSERT INTO nostr_profile (id, created_at, updated_at, public_key, "
                      "profile_type, name) VALUES (?, ?, ?, ?, 'farm', 'Name')",
                  {padded(36, key == pubkey ? 'r' : 's', n), stamp, stamp, key});
      }
    }
  });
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
