/*
 * Puts a batch of events into an order where a message comes after the one it names as its
 * predecessor, when both are in the batch. Events are sorted by time, then released through a heap
 * of sorted positions. If A at time 10 follows B at 12, and C is at 11, the result is C, B, A.
 */
#include "ulvo/features/trade_listing/subscriber/chain_order.hpp"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>

#include <fenwold_events/trade/kinds.hpp>
#include <fenwold_events_codec/wire.hpp>

namespace ulvo::features::trade_listing::subscriber {

namespace nostr = fenwold::platform::nostr;

std::optional<std::string> previous_in_chain(const nostr::Event& event) {
  if (!fenwold_events::kinds::is_trade_kind(event.kind)) {
    return std::nullopt;
  }
  const auto* tag = fenwold_events_codec::wire::first_tag_named(event.tags, "e_prev");
  // The first element is the tag's name, so a tag without a second one names no predecessor.
  if (tag == nullptr || tag->size() < 2) {
    return std::nullopt;
  }
  return (*tag)[1];
}

std::vector<nostr::Event> in_chain_order(std::vector<nostr::Event> events) {
  // Equal times are settled by id, so the result does not depend on the order of arrival.
  std::sort(events.begin(), events.end(), [](const nostr::Event& a, const nostr::Event& b) {
    return a.created_at != b.created_at ? a.created_at < b.created_at : a.id < b.id;
  });
  std::unordered_map<std::string, std::size_t> position_of;
  for (std::size_t at = 0; at < events.size(); ++at) {
    position_of.emplace(events[at].id.to_hex(), at);
  }
  // A message waits for the one it follows; the earliest of those not
  // waiting goes next. Ids are hashes of the events, so no chain of
  // references comes back to where it started.
  std::vector<std::vector<std::size_t>> followers(events.size());
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> free;
  for (std::size_t at = 0; at < events.size(); ++at) {
    const auto previous = previous_in_chain(events[at]);
    // A predecessor outside the batch holds nothing back here.
    const auto held = previous ? position_of.find(*previous) : position_of.end();
    if (held != position_of.end()) {
      followers[held->second].push_back(at);
    } else {
      free.push(at);
    }
  }
  std::vector<nostr::Event> ordered;
  ordered.reserve(events.size());
  while (!free.empty()) {
    const std::size_t next = free.top();
    free.pop();
    // Only the event is moved out; its followers are kept by position and can still be found.
    ordered.push_back(std::move(events[next]));
    for (const std::size_t follower : followers[next]) {
      free.push(follower);
    }
  }
  return ordered;
}

}  // namespace ulvo::features::trade_listing::subscriber
