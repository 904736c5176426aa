/*
 * Collects events, each id once, until no relay is pending or a count or size limit is reached,
 * then releases them in chain order.
 */
#include "ulvo/features/trade_listing/subscriber/stored_events.hpp"

#include <algorithm>
#include <utility>

#include "ulvo/features/trade_listing/subscriber/chain_order.hpp"

namespace ulvo::features::trade_listing::subscriber {

namespace nostr = fenwold::platform::nostr;

void StoredEvents::hold(nostr::Event event) {
  if (!held_ids_.insert(event.id.to_hex()).second) {
    return;
  }
  held_bytes_ += nostr::approximate_size(event);
  held_.push_back(std::move(event));
  if (held_.size() >= max_events_ || held_bytes_ >= max_bytes_) {
    holding_ = false;
  }
}

void StoredEvents::relay_done(const nostr::RelayUrl& relay) {
  std::erase(pending_, relay);
  // Only ever ends the hold: one already ended by a limit stays ended while relays are pending.
  holding_ = holding_ && !pending_.empty();
}

std::vector<nostr::Event> StoredEvents::release() {
  holding_ = false;
  released_ = true;
  held_ids_.clear();
  held_bytes_ = 0;
  return in_chain_order(std::exchange(held_, {}));
}

}  // namespace ulvo::features::trade_listing::subscriber
