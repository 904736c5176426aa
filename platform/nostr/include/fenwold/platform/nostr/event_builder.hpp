#pragma once

#include <expected>
#include <string>
#include <vector>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/secret/secure_random.hpp"

namespace fenwold::platform::nostr {

// An event template: kind, content and tags, completed with author, time
// stamp, id and signature when it is signed.
struct EventBuilder {
  Kind kind = 0;
  std::string content;
  std::vector<Tag> tags;

  // The unsigned event by `author` at `created_at`.
  UnsignedEvent to_unsigned(const PublicKey& author,
                            Timestamp created_at) const;

  // The event signed by `keys` at `created_at`.
  std::expected<Event, secret::RandomUnavailable> sign(const Keys& keys,
                                               Timestamp created_at) const;

  friend bool operator==(const EventBuilder&, const EventBuilder&) = default;
};

}  // namespace fenwold::platform::nostr
