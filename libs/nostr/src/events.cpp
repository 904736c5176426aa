/*
 * Builds an event template from plain values, copying the usable tags.
 */
#include "fenwold_nostr/events.hpp"

namespace fenwold_nostr::events {

fenwold::platform::nostr::EventBuilder fenwold_nostr_build_event(
    std::uint32_t kind, std::string content,
    const std::vector<std::vector<std::string>>& tags) {
  // The mask keeps 16 bits of the kind: 100402 becomes 34866.
  fenwold::platform::nostr::EventBuilder builder{
      .kind = static_cast<fenwold::platform::nostr::Kind>(kind & 0xFFFF),
      .content = std::move(content),
      .tags = {},
  };
  for (const auto& tag : tags) {
    // An empty list has no first string to serve as a name.
    if (!tag.empty()) {
      builder.tags.push_back(tag);
    }
  }
  return builder;
}

}  // namespace fenwold_nostr::events
