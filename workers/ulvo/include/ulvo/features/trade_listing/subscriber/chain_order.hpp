#pragma once

#include <optional>
#include <string>
#include <vector>

#include <fenwold/platform/nostr/event.hpp>

// The order in which the worker hands held events to its handlers.
namespace ulvo::features::trade_listing::subscriber {

// The id text of the message a trade message follows in its order's chain
// (its first "e_prev" tag's value); none for other events.
std::optional<std::string> previous_in_chain(const fenwold::platform::nostr::Event& event);

// `events`, each id once, ordered so that a trade message comes after the
// message its chain names when that one is among them too; apart from
// that oldest first, equal times by id. Clocks of buyer and seller may
// disagree by seconds, and messages of one second order by chance, so the
// time alone cannot tell which message answers which.
std::vector<fenwold::platform::nostr::Event> in_chain_order(
    std::vector<fenwold::platform::nostr::Event> events);

}  // namespace ulvo::features::trade_listing::subscriber
