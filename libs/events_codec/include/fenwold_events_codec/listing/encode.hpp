#pragma once

#include <cstdint>
#include <expected>

#include <fenwold_events/listing.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::listing::encode {

// The listing as event parts of `kind`: 30402 (listing) or 30403 (draft
// listing), anything else InvalidKind before the listing is looked at. The
// tags are listing_tags_with_options with the default options, whose error
// is passed on. The content is built from the trimmed title t and summary
// s: "# t\n\ns", "# t" without a summary, s without a title, else empty.
std::expected<wire::WireEventParts, error::EventEncodeError>
to_wire_parts_with_kind(const fenwold_events::listing::FenwoldListing& listing,
                        std::uint32_t kind);

}  // namespace fenwold_events_codec::listing::encode
