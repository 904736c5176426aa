#pragma once

#include <expected>

#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/event_error.hpp"

namespace fenwold::platform::nostr {

// The NIP-01 JSON object of an event: "id", "pubkey", "created_at", "kind",
// "tags", "content", "sig" in that order.
json::Value event_to_json(const Event& event);

// Reads that object: every key present once with its NIP-01 type (ids, keys
// and the signature as hexadecimal of the exact length, the kind within 16
// bits); other keys are skipped. Fails with Malformed naming the first
// problem. The id and signature are not checked here (verify_event).
std::expected<Event, EventError> event_from_json(const json::Value& value);

}  // namespace fenwold::platform::nostr
