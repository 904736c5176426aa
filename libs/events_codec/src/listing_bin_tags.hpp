#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include <fenwold_events/listing_bin.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::listing {

// The bins in tag order: the first whose id equals `primary_bin_id` byte
// for byte moved to the front, the others in their order.
std::vector<const fenwold_events::listing::FenwoldListingBin*>
bins_primary_first(
    const std::vector<fenwold_events::listing::FenwoldListingBin>& bins,
    std::string_view primary_bin_id);

// Checks one bin and appends its "fenwold:bin" and "fenwold:price" tags,
// then its NIP-99 "price" when its id equals `primary_bin_id`.
std::expected<void, error::EventEncodeError> push_bin_tags(
    wire::TagList& tags, const fenwold_events::listing::FenwoldListingBin& bin,
    std::string_view primary_bin_id);

}  // namespace fenwold_events_codec::listing
