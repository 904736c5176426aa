#pragma once

#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::farm::encode {

// The farm encoder appends its one-letter tags with the shared two-element
// push, so every encoder writes a tag the same way.
using wire::push_tag;

}  // namespace fenwold_events_codec::farm::encode
