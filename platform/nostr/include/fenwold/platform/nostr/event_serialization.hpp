#pragma once

#include <span>
#include <string>
#include <string_view>

#include "fenwold/platform/nostr/event.hpp"

namespace fenwold::platform::nostr {

// The NIP-01 serialisation that an event id hashes:
// [0,"<pubkey hex>",created_at,kind,[tags],"<content>"], compact, strings
// escaped as NIP-01 prescribes.
std::string serialize_for_id(const PublicKey& pubkey, Timestamp created_at,
                             Kind kind, std::span<const Tag> tags,
                             std::string_view content);

// The SHA-256 of that serialisation.
EventId compute_event_id(const PublicKey& pubkey, Timestamp created_at,
                         Kind kind, std::span<const Tag> tags,
                         std::string_view content);

EventId compute_event_id(const UnsignedEvent& event);

}  // namespace fenwold::platform::nostr
