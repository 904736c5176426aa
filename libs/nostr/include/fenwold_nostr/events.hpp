#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fenwold/platform/nostr/event_builder.hpp"

namespace fenwold_nostr::events {

// An event template of `kind` (its low 16 bits), `content` unchanged and the
// tags in order; an empty tag list is skipped, the others keep their first
// string as the name and the rest as values, uninterpreted.
fenwold::platform::nostr::EventBuilder fenwold_nostr_build_event(
    std::uint32_t kind, std::string content,
    const std::vector<std::vector<std::string>>& tags);

}  // namespace fenwold_nostr::events
