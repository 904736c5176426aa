// Events verified per second through the Nostr layer (id recomputed from the
// NIP-01 serialisation, then the BIP-340 signature) beside bare
// libsecp256k1 verification of the same signatures, the floor; and the
// event id's hash by each way this processor runs.
#include <secp256k1.h>
#include <secp256k1_extrakeys.h>
#include <secp256k1_schnorrsig.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/event_json.hpp"
#include "fenwold/platform/nostr/event_verification.hpp"
#include "fenwold/platform/nostr/event_serialization.hpp"
#include "fenwold/platform/nostr/relay_message.hpp"
#include "fenwold/platform/nostr/sha256.hpp"

namespace {

namespace nostr = fenwold::platform::nostr;

// Times Schnorr event checking at three depths over one shared set of signed events, plus the hash
// behind the event id on its own. The set is built on first use and then only read, so signing
// stays out of the timed loops. The three verification benchmarks walk it as a ring, one event per
// iteration, and report items per second, which makes their rates directly comparable. The hash
// benchmark uses only the first event and reports bytes per second.
constexpr std::size_t event_count = 256;

// Listing-sized events: a few hundred bytes of content and a dozen tags.
const std::vector<nostr::Event>& sample_events() {
  // A function-local static runs this lambda once, on the first call; later calls return the same
  // vector, so callers may hold references into it.
  static const std::vector<nostr::Event> events = [] {
    const nostr::Keys keys = *nostr::Keys::generate();
    std::vector<nostr::Event> signed_events;
    for (std::size_t i = 0; i < event_count; ++i) {
      nostr::EventBuilder builder{
          .kind = 30402,
          .content = "Free-range eggs from the hill farm, collected every morning. "
                     "Pickup at the gate or local delivery on Saturdays. Grüße! " +
                     std::to_string(i),
          .tags = {{"d", "listing-" + std::to_string(i)},
                   {"title", "Eggs"},
                   {"price", "6.50", "EUR"},
                   {"t", "eggs"},
                   {"t", "organic"},
                   {"location", "Hill Farm"},
                   {"g", "u0yjjd6"},
                   {"quantity", "12", "each"},
                   {"delivery", "pickup"},
                   {"status", "active"},
                   {"published_at", "1700000000"},
                   {"image", "https://example.com/eggs.jpg"}},
      };
      // The index also goes into the content, the "d" tag and the timestamp, so no two events
      // serialise alike, though one key signs them all.
      signed_events.push_back(*builder.sign(keys, 1700000000 + i));
    }
    return signed_events;
  }();
  return events;
}

void BM_LayerVerifyEvent(benchmark::State& state) {
  const auto& events = sample_events();
  std::size_t next = 0;
  for (auto _ : state) {
    const bool valid = nostr::verify_event(events[next]).has_value();
    benchmark::DoNotOptimize(valid);
    // Wraps to the start after the last event: with 256 events, 255 is followed by 0.
    next = (next + 1) % events.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LayerReadAndVerifyRelayMessage(benchmark::State& state) {
  std::vector<std::string> messages;
  for (const nostr::Event& event : sample_events()) {
    // Wraps the event's JSON as a relay would send it, a three-element array of "EVENT", the
    // subscription id and the event. Done before the loop, so only reading is timed, not writing.
    messages.push_back(R"(["EVENT","sub",)" +
                       fenwold::platform::json::write_compact(nostr::event_to_json(event)) + "]");
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const auto message = nostr::parse_relay_message(messages[next]);
    // The check for a parsed message must come first, as it guards the dereference; std::get
    // throws if the message is of another kind.
    const bool valid =
        message && nostr::verify_event(std::get<nostr::EventMessage>(*message).event).has_value();
    benchmark::DoNotOptimize(valid);
    next = (next + 1) % messages.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareSecp256k1Verify(benchmark::State& state) {
  const auto& events = sample_events();
  std::size_t next = 0;
  for (auto _ : state) {
    const nostr::Event& event = events[next];
    secp256k1_xonly_pubkey key;
    // Parsing fills the key that the signature check reads, so it has to run first, and it is
    // repeated for each event. The stored id is taken as the signed message and is not recomputed
    // here.
    const bool valid =
        secp256k1_xonly_pubkey_parse(secp256k1_context_static, &key,
                                     event.pubkey.bytes().data()) == 1 &&
        secp256k1_schnorrsig_verify(secp256k1_context_static, event.sig.bytes().data(),
                                    event.id.bytes().data(), nostr::EventId::size, &key) == 1;
    benchmark::DoNotOptimize(valid);
    next = (next + 1) % events.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The hash of one event's serialisation by the way `range(0)` of those this
// processor runs, fastest first.
void BM_Sha256OfAnEvent(benchmark::State& state) {
  const auto ways = nostr::sha256_implementations();
  const auto way = static_cast<std::size_t>(state.range(0));
  // Must come before the loop and the lookup below, since the registered arguments 0 to 2 may
  // exceed the ways available: with two ways, argument 2 is skipped.
  if (way >= ways.size()) {
    state.SkipWithError("this processor runs fewer ways");
    return;
  }
  const nostr::Event& event = sample_events().front();
  // Serialised once outside the loop, so the timing covers the digest alone.
  const std::string serialized = nostr::serialize_for_id(event.pubkey, event.created_at,
                                                         event.kind, event.tags, event.content);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ways[way].digest(serialized));
  }
  state.SetLabel(std::string(ways[way].name));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(serialized.size()));
}

BENCHMARK(BM_BareSecp256k1Verify);
BENCHMARK(BM_Sha256OfAnEvent)->DenseRange(0, 2);
BENCHMARK(BM_LayerVerifyEvent);
BENCHMARK(BM_LayerReadAndVerifyRelayMessage);

}  // namespace

BENCHMARK_MAIN();
