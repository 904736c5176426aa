#pragma once

#include <cstdint>
#include <expected>

#include <fenwold_events/farm.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::farm::encode {

// The farm encoder appends its one-letter tags with the shared two-element
// push, so every encoder writes a tag the same way.
using wire::push_tag;

// The tags of a farm event: ["d", d_tag], one ["t", word] per non-blank
// entry of `tags` (untrimmed, in order, repeats kept), and ["g", geohash
// trimmed] when the location has a geographic record. Checked in this
// order: `d_tag` not blank ("d_tag"), `d_tag` a d tag as given ("d_tag"),
// `name` not blank ("name"), then the geohash not blank
// ("location.gcs.geohash").
std::expected<wire::TagList, error::EventEncodeError> farm_build_tags(
    const fenwold_events::farm::FenwoldFarm& farm);

// Kind 30340, farm_build_tags, and the farm as compact JSON with every
// field (absent ones null) as content. Any other kind fails with
// InvalidKind before the farm is looked at; content that cannot be JSON
// text gives Json.
std::expected<wire::WireEventParts, error::EventEncodeError>
to_wire_parts_with_kind(const fenwold_events::farm::FenwoldFarm& farm,
                        std::uint32_t kind);

}  // namespace fenwold_events_codec::farm::encode
