#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fenwold/platform/nostr/event_id.hpp"
#include "fenwold/platform/nostr/public_key.hpp"
#include "fenwold/platform/nostr/signature.hpp"

namespace fenwold::platform::nostr {

// NIP-01 kinds are 16-bit here: no kind in use reaches 65536.
using Kind = std::uint16_t;
// Seconds since the Unix epoch.
using Timestamp = std::uint64_t;
// A tag as its strings, name first; a tag received from a relay may be empty.
using Tag = std::vector<std::string>;

// The seconds of the system clock now.
Timestamp unix_time_now();

// An event with everything but its id and signature.
struct UnsignedEvent {
  PublicKey pubkey;
  Timestamp created_at = 0;
  Kind kind = 0;
  std::vector<Tag> tags;
  std::string content;

  friend bool operator==(const UnsignedEvent&, const UnsignedEvent&) = default;
};

// A signed NIP-01 event. Holding one says nothing about its validity: events
// read from relays are checked with verify_event before anything uses them.
struct Event {
  EventId id;
  PublicKey pubkey;
  Timestamp created_at = 0;
  Kind kind = 0;
  std::vector<Tag> tags;
  std::string content;
  Signature sig;

  friend bool operator==(const Event&, const Event&) = default;
};

// About the memory an event takes: its content and tag strings and its
// fixed fields. What the pool and its readers count against their caps.
std::size_t approximate_size(const Event& event);

}  // namespace fenwold::platform::nostr
