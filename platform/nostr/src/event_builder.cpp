/*
 * Turns a builder's kind, tags and content into an event. Signing first makes the unsigned form
 * with the public key of the same keys, so author and signature belong together, then hands it to
 * sign_event.
 */
#include "fenwold/platform/nostr/event_builder.hpp"

#include "fenwold/platform/nostr/event_verification.hpp"

namespace fenwold::platform::nostr {

UnsignedEvent EventBuilder::to_unsigned(const PublicKey& author,
                                        Timestamp created_at) const {
  return UnsignedEvent{
      .pubkey = author,
      .created_at = created_at,
      .kind = kind,
      .tags = tags,
      .content = content,
  };
}

std::expected<Event, secret::RandomUnavailable> EventBuilder::sign(
    const Keys& keys, Timestamp created_at) const {
  return sign_event(to_unsigned(keys.public_key(), created_at), keys);
}

}  // namespace fenwold::platform::nostr
