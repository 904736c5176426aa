#pragma once

#include <string>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/filter.hpp"
#include "fenwold/platform/nostr/subscription_id.hpp"

namespace fenwold::platform::nostr {

// The NIP-01 messages a client sends, as compact JSON text.

// ["REQ", id, filter]
std::string req_message(const SubscriptionId& id, const Filter& filter);
// ["CLOSE", id]
std::string close_message(const SubscriptionId& id);
// ["EVENT", event]
std::string event_message(const Event& event);

}  // namespace fenwold::platform::nostr
