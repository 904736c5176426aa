#pragma once

#include <expected>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/event_error.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/secret/secure_random.hpp"

namespace fenwold::platform::nostr {

// Recomputes the event's id from its content and checks it, then checks the
// signature of that id by the event's author. Fails with IdMismatch or
// InvalidSignature, in that order.
std::expected<void, EventError> verify_event(const Event& event);

// Signs `event` with `keys`, whose public key must be the event's author;
// the auxiliary randomness comes from the secure random source.
std::expected<Event, secret::RandomUnavailable> sign_event(UnsignedEvent event,
                                                   const Keys& keys);

}  // namespace fenwold::platform::nostr
