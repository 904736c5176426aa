#pragma once

#include "fenwold/platform/nostr/event.hpp"
#include <fenwold_events/nostr_event.hpp>

namespace fenwold_nostr::event_convert {

// The event in the program's own form: hexadecimal texts, the kind widened,
// created_at clamped to 4294967295.
fenwold_events::FenwoldNostrEvent fenwold_event_from_nostr(
    const fenwold::platform::nostr::Event& event);

}  // namespace fenwold_nostr::event_convert
