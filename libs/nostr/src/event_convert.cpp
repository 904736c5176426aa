/*
 * Copies a nostr event field by field into the program's own event type.
 */
#include "fenwold_nostr/event_convert.hpp"

#include <algorithm>
#include <limits>

namespace fenwold_nostr::event_convert {

fenwold_events::FenwoldNostrEvent fenwold_event_from_nostr(
    const fenwold::platform::nostr::Event& event) {
  // 64 bits wide so that std::min compares before the narrowing cast: 4294967296 becomes
  // 4294967295, where the cast alone would give 0.
  constexpr std::uint64_t latest = std::numeric_limits<std::uint32_t>::max();
  return fenwold_events::FenwoldNostrEvent{
      .id = event.id.to_hex(),
      .author = event.pubkey.to_hex(),
      .created_at = static_cast<std::uint32_t>(std::min(event.created_at, latest)),
      .kind = event.kind,
      .tags = event.tags,
      .content = event.content,
      .sig = event.sig.to_hex(),
  };
}

}  // namespace fenwold_nostr::event_convert
