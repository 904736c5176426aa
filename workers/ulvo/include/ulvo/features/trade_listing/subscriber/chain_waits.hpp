#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fenwold/platform/nostr/event.hpp>

namespace ulvo::features::trade_listing::subscriber {

// Trade messages that came before the message their chain names (a
// receipt sent through another relay than the fulfilment it answers), each
// waiting for that message until `limit` has passed, at most `max_waiting`
// at once.
class ChainWaits {
 public:
  using Clock = std::chrono::steady_clock;

  struct Waiting {
    fenwold::platform::nostr::Event event;
    std::string previous;  // the id text of the event it waits for
    Clock::time_point until;
  };

  ChainWaits(Clock::duration limit, std::size_t max_waiting)
      : limit_(limit), max_waiting_(max_waiting) {}

  // Keeps `event` waiting for the event whose id text is `previous`. When
  // that makes too many, the one that waited longest is given back, to be
  // handled now.
  std::optional<fenwold::platform::nostr::Event> wait(fenwold::platform::nostr::Event event,
                                                      std::string previous, Clock::time_point now);

  // The events waiting for the event `id` (its id text), in their order of
  // arrival; they wait no longer.
  std::vector<fenwold::platform::nostr::Event> take_followers(const std::string& id);

  // The events whose wait is over at `now`, in their order of arrival.
  std::vector<fenwold::platform::nostr::Event> take_expired(Clock::time_point now);

  // When the next wait is over; none while nothing waits.
  std::optional<Clock::time_point> next_expiry() const;

  // Every event still waiting, in their order of arrival; none waits any
  // longer.
  std::deque<Waiting> take_all() { return std::exchange(waiting_, {}); }

 private:
  Clock::duration limit_;
  std::size_t max_waiting_;
  std::deque<Waiting> waiting_;  // in order of arrival, so also of expiry
};

}  // namespace ulvo::features::trade_listing::subscriber
