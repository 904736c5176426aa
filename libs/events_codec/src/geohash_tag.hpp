#pragma once

#include <expected>

#include <fenwold_events/gcs_location.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec {

// Appends ["g", geohash trimmed] of a farm or plot location's geographic
// record; a blank geohash is EmptyRequiredField "location.gcs.geohash".
std::expected<void, error::EventEncodeError> push_geohash_tag(
    wire::TagList& tags,
    const fenwold_events::resource_area::FenwoldGcsLocation& gcs);

}  // namespace fenwold_events_codec
