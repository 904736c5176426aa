// The worker's handling of a stored backlog of listing and trade events:
// each event verified (as the relay pool does), dispatched and recorded,
// and the state file written once after the last, as a subscriber run does
// with its stored events; beside the verification of the same events
// through the Nostr layer and bare with libsecp256k1, the floor; and the
// worker and the floor in alternating turns of 100 events, whose ratio is
// the one to quote on a machine whose speed drifts. Another benchmark
// times one state-file rewrite at several state sizes.
//
// Run with --benchmark_enable_random_interleaving=true and compare the
// rates, which come from CPU time: the worker's real time also holds the
// wait for the disk to make the state file durable, which the floor has no
// part of and which varies with the disk.
#include <secp256k1.h>
#include <secp256k1_extrakeys.h>
#include <secp256k1_schnorrsig.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <fmt/format.h>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/nostr/event_verification.hpp"
#include "ulvo/features/trade_listing/handlers/dvm/dispatch.hpp"
#include "ulvo/features/trade_listing/state/persist_schedule.hpp"
#include "ulvo/features/trade_listing/subscriber.hpp"
#include "worker_support.hpp"

namespace {

namespace nostr = fenwold::platform::nostr;
namespace state = ulvo::features::trade_listing::state;
namespace dvm = ulvo::features::trade_listing::handlers::dvm;
namespace subscriber = ulvo::features::trade_listing::subscriber;
using namespace ulvo::testing;
using fenwold::platform::fs::testing::TempFolder;

// The time of recording: later than every event here, so the cursor takes
// each event's own time.
constexpr nostr::Timestamp recorded_at = 2000000000;

// One in ten events is a listing; the rest are whole orders of six
// messages on those listings, in the order a relay's history would give.
std::vector<nostr::Event> backlog(std::size_t count) {
  std::vector<nostr::Event> events;
  events.reserve(count);
  const nostr::Timestamp start = 1700000000;
  std::vector<std::pair<std::string, std::string>> listings;  // d tag, event id
  for (std::size_t i = 0; events.size() < count; ++i) {
    if (i % 7 == 0 || listings.empty()) {
      const std::string d_tag = fmt::format("{:021}A", i);
      events.push_back(listing_event(start + events.size(), d_tag));
      listings.emplace_back(d_tag, events.back().id.to_hex());
      continue;
    }
    const auto& [d_tag, listing_id] = listings[i % listings.size()];
    OrderChain chain = order_chain(fmt::format("order-{}", i), listing_id, start + events.size(),
                                   "30402:" + seller() + ":" + d_tag);
    for (nostr::Event& event : chain.events) {
      if (events.size() == count) {
        break;
      }
      events.push_back(std::move(event));
    }
  }
  return events;
}

const std::vector<nostr::Event>& events_of(std::size_t count) {
  static std::map<std::size_t, std::vector<nostr::Event>> made;
  auto& events = made[count];
  if (events.empty()) {
    events = backlog(count);
  }
  return events;
}

// Verifies and handles `events` as the relay pool and a subscriber run do,
// recording each in `writes`.
boost::asio::awaitable<bool> handle_events(dvm::FenwoldNostrClient client,
                                           state::TradeListingRuntime runtime,
                                           state::PersistSchedule& writes,
                                           std::span<const nostr::Event> events) {
  const dvm::ExpectedOrderRequests expected;
  for (const nostr::Event& event : events) {
    if (!nostr::verify_event(event)) {
      co_return false;
    }
    (void)co_await dvm::handle_event(client, runtime, event, event.tags, worker_keys(), expected);
    writes.record(static_cast<std::uint32_t>(event.created_at), recorded_at);
  }
  co_return true;
}

// BIP-340 verification of an event's signature with libsecp256k1 alone.
bool bare_schnorr_valid(const nostr::Event& event) {
  secp256k1_xonly_pubkey key;
  return secp256k1_xonly_pubkey_parse(secp256k1_context_static, &key,
                                      event.pubkey.bytes().data()) == 1 &&
         secp256k1_schnorrsig_verify(secp256k1_context_static, event.sig.bytes().data(),
                                     event.id.bytes().data(), nostr::EventId::size, &key) == 1;
}

// A worker with an empty state in a folder of its own.
struct FreshWorker {
  TempFolder scratch;
  boost::asio::io_context io;
  state::TradeListingRuntime runtime = *state::TradeListingRuntime::load(state_file(), 0, 0);
  fenwold::platform::clock::SystemClock clock;
  dvm::FenwoldNostrClient client{io.get_executor(), worker_keys(), clock};
  state::PersistSchedule writes{runtime, subscriber::live_write_interval};

  std::filesystem::path state_file() const {
    return scratch.path() / "trade-listing" / "state.json";
  }

  bool handle(std::span<const nostr::Event> events) {
    return run_task(io, handle_events(client, runtime, writes, events), std::chrono::hours(1));
  }
  bool write_state() { return writes.write_now(state::PersistSchedule::Clock::now()).has_value(); }
};

void BM_WorkerHandlesBacklog(benchmark::State& bench) {
  const auto& events = events_of(static_cast<std::size_t>(bench.range(0)));
  for (auto _ : bench) {
    bench.PauseTiming();
    std::optional<FreshWorker> worker(std::in_place);
    bench.ResumeTiming();
    const bool handled = worker->handle(events) && worker->write_state();
    bench.PauseTiming();
    if (!handled) {
      bench.SkipWithError("an event was not handled");
    }
    bench.counters["orders"] = static_cast<double>(worker->runtime.state->lock()->orders.size());
    bench.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(worker->state_file()));
    worker.reset();
    bench.ResumeTiming();
  }
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The worker's backlog and the floor over the same events in turns of 100,
// each turn's CPU time kept apart: turns this short see the same machine,
// so the ratio holds where a shared machine's speed drifts from one run to
// the next. "worker_per_floor" is the worker's rate over the floor's.
void BM_WorkerBesideTheFloorInTurns(benchmark::State& bench) {
  constexpr std::size_t turn = 100;
  const std::span<const nostr::Event> events = events_of(static_cast<std::size_t>(bench.range(0)));
  double worker_seconds = 0;
  double floor_seconds = 0;
  for (auto _ : bench) {
    FreshWorker worker;
    for (std::size_t start = 0; start < events.size(); start += turn) {
      const auto these = events.subspan(start, std::min(turn, events.size() - start));
      const double began = thread_cpu_seconds();
      if (!worker.handle(these)) {
        bench.SkipWithError("an event was not handled");
        return;
      }
      const double handled = thread_cpu_seconds();
      for (const nostr::Event& event : these) {
        benchmark::DoNotOptimize(bare_schnorr_valid(event));
      }
      worker_seconds += handled - began;
      floor_seconds += thread_cpu_seconds() - handled;
    }
    const double began = thread_cpu_seconds();
    if (!worker.write_state()) {
      bench.SkipWithError("the state file was not written");
      return;
    }
    worker_seconds += thread_cpu_seconds() - began;
  }
  const double handled_events = static_cast<double>(bench.iterations() * bench.range(0));
  bench.counters["worker_us_per_event"] = 1e6 * worker_seconds / handled_events;
  bench.counters["floor_us_per_event"] = 1e6 * floor_seconds / handled_events;
  bench.counters["worker_per_floor"] = floor_seconds / worker_seconds;
}

void BM_VerificationFloor(benchmark::State& bench) {
  const auto& events = events_of(static_cast<std::size_t>(bench.range(0)));
  for (auto _ : bench) {
    for (const nostr::Event& event : events) {
      benchmark::DoNotOptimize(nostr::verify_event(event).has_value());
    }
  }
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

// BIP-340 verification of the same events' signatures with libsecp256k1
// alone, the floor the worker is measured against.
void BM_BareSchnorrFloor(benchmark::State& bench) {
  const auto& events = events_of(static_cast<std::size_t>(bench.range(0)));
  for (auto _ : bench) {
    for (const nostr::Event& event : events) {
      benchmark::DoNotOptimize(bare_schnorr_valid(event));
    }
  }
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

// One record (observe the time, rewrite the whole file) with `range(0)`
// orders of six messages in the state.
void BM_RecordWithStateOfOrders(benchmark::State& bench) {
  const TempFolder scratch;
  const std::filesystem::path& folder = scratch.path();
  std::optional<state::TradeListingRuntime> runtime =
      *state::TradeListingRuntime::load(folder / "state.json", 0, 0);
  {
    auto locked = runtime->state->lock();
    for (std::int64_t i = 0; i < bench.range(0); ++i) {
      state::TradeOrderState order{fmt::format("order-{}", i), listing_addr(), buyer(), seller(),
                                   fenwold_events::trade::FenwoldTradeOrderStatus::Completed,
                                   std::string(64, 'a'), std::string(64, 'b'), std::string(64, 'c'),
                                   {}};
      for (int m = 0; m < 6; ++m) {
        order.seen_event_ids.insert(fmt::format("{:064}", i * 6 + m));
      }
      locked->insert_order(std::move(order));
    }
  }
  std::uint32_t time = 1700000000;
  for (auto _ : bench) {
    if (!runtime->mark_processed_event_at(++time, recorded_at)) {
      bench.SkipWithError("the state file was not written");
    }
  }
  bench.counters["file_bytes"] =
      static_cast<double>(std::filesystem::file_size(folder / "state.json"));
}

BENCHMARK(BM_WorkerHandlesBacklog)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerBesideTheFloorInTurns)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerificationFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSchnorrFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordWithStateOfOrders)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
