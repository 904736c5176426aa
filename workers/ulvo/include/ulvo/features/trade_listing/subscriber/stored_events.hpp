#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include <fenwold/platform/nostr/event.hpp>
#include <fenwold/platform/nostr/relay_url.hpp>

namespace ulvo::features::trade_listing::subscriber {

// The stored events of one subscription, held until every relay has sent
// its end of stored events, so that they can be handled in chain order
// (in_chain_order) rather than as they arrive. The hold also ends at its
// deadline, and once `max_events` events or `max_bytes` bytes are held: a
// relay must not keep the events waiting, nor fill the worker's memory.
class StoredEvents {
 public:
  using Clock = std::chrono::steady_clock;

  StoredEvents(std::vector<fenwold::platform::nostr::RelayUrl> relays, Clock::time_point deadline,
               std::size_t max_events, std::size_t max_bytes)
      : pending_(std::move(relays)),
        deadline_(deadline),
        max_events_(max_events),
        max_bytes_(max_bytes) {}

  bool holding() const { return holding_; }
  // The hold is over and the held events were not handed out yet.
  bool ready() const { return !holding_ && !released_; }
  Clock::time_point deadline() const { return deadline_; }
  // The relays whose end of stored events has not come yet.
  const std::vector<fenwold::platform::nostr::RelayUrl>& pending() const { return pending_; }
  std::size_t held() const { return held_.size(); }

  // Keeps the event once per id; ends the hold when it is full.
  void hold(fenwold::platform::nostr::Event event);
  // A relay's end of stored events (or its closing of the subscription).
  void relay_done(const fenwold::platform::nostr::RelayUrl& relay);
  void give_up_waiting() { holding_ = false; }

  // The held events in chain order; the hold is over.
  std::vector<fenwold::platform::nostr::Event> release();

 private:
  std::vector<fenwold::platform::nostr::RelayUrl> pending_;
  Clock::time_point deadline_;
  std::size_t max_events_;
  std::size_t max_bytes_;
  bool holding_ = true;
  bool released_ = false;
  std::vector<fenwold::platform::nostr::Event> held_;
  std::unordered_set<std::string> held_ids_;
  std::size_t held_bytes_ = 0;
};

}  // namespace ulvo::features::trade_listing::subscriber
