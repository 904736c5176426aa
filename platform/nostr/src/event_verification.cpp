/*
 * Checks and creates signed events around the same computed id. Verification recomputes the id
 * from the fields before testing the signature over it; signing computes the id, signs its bytes
 * and assembles the event.
 */
#include "fenwold/platform/nostr/event_verification.hpp"

#include <array>

#include "fenwold/platform/nostr/event_serialization.hpp"
#include "fenwold/platform/nostr/schnorr.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::platform::nostr {

std::expected<void, EventError> verify_event(const Event& event) {
  const EventId expected_id = compute_event_id(
      event.pubkey, event.created_at, event.kind, event.tags, event.content);
  // The signature covers only the id, so this comparison is what ties the signature to the content
  // and tags.
  if (expected_id != event.id) {
    return std::unexpected(EventError::id_mismatch());
  }
  if (!verify_schnorr(event.pubkey, event.id.bytes(), event.sig)) {
    return std::unexpected(EventError::invalid_signature());
  }
  return {};
}

// The event's pubkey must be that of `keys`, as it is hashed and copied unchanged. Tags and
// content are moved out only after the id is computed.
std::expected<Event, secret::RandomUnavailable> sign_event(UnsignedEvent event,
                                                   const Keys& keys) {
  std::array<std::uint8_t, 32> aux_random{};
  FENWOLD_TRY(secret::fill_secure_random(aux_random));
  const EventId id = compute_event_id(event);
  const Signature sig = sign_schnorr(keys, id.bytes(), aux_random);
  return Event{
      .id = id,
      .pubkey = event.pubkey,
      .created_at = event.created_at,
      .kind = event.kind,
      .tags = std::move(event.tags),
      .content = std::move(event.content),
      .sig = sig,
  };
}

}  // namespace fenwold::platform::nostr
