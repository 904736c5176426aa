/*
 * Keeps messages whose predecessor has not come, in order of arrival, until it comes, their time
 * ends or newer ones push them out. One limit applies to each wait, so with times that never go
 * back the front entry is the first to expire. Expiry and the next wake time both rely on that.
 */
#include "ulvo/features/trade_listing/subscriber/chain_waits.hpp"

#include <algorithm>

namespace ulvo::features::trade_listing::subscriber {

namespace nostr = fenwold::platform::nostr;

std::optional<nostr::Event> ChainWaits::wait(nostr::Event event, std::string previous,
                                             Clock::time_point now) {
  waiting_.push_back({std::move(event), std::move(previous), now + limit_});
  if (waiting_.size() <= max_waiting_) {
    return std::nullopt;
  }
  // With room for two, a third message pushes out the first, which the caller must handle.
  nostr::Event longest = std::move(waiting_.front().event);
  waiting_.pop_front();
  return longest;
}

std::vector<nostr::Event> ChainWaits::take_followers(const std::string& id) {
  std::vector<nostr::Event> followers;
  std::erase_if(waiting_, [&](Waiting& waiting) {
    if (waiting.previous != id) {
      return false;
    }
    // Only entries about to be erased are moved from.
    followers.push_back(std::move(waiting.event));
    return true;
  });
  return followers;
}

std::vector<nostr::Event> ChainWaits::take_expired(Clock::time_point now) {
  std::vector<nostr::Event> expired;
  while (!waiting_.empty() && waiting_.front().until <= now) {
    expired.push_back(std::move(waiting_.front().event));
    waiting_.pop_front();
  }
  return expired;
}

std::optional<ChainWaits::Clock::time_point> ChainWaits::next_expiry() const {
  if (waiting_.empty()) {
    return std::nullopt;
  }
  return waiting_.front().until;
}

}  // namespace ulvo::features::trade_listing::subscriber
