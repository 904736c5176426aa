#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <fenwold_events/plot.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::plot::encode {

using wire::push_tag;

// The tags of a plot event (kind 30350, content the caller's): ["d",
// d_tag], ["a", "30340:{farm.pubkey}:{farm.d_tag}"], ["p", farm.pubkey]
// with the farm's texts untrimmed, one ["t", word] per non-blank entry of
// `tags`, and ["g", geohash trimmed] when there is a location. Checked in
// this order: `d_tag` not blank and a d tag ("d_tag"), `name` not blank
// ("name"), `farm.pubkey` not blank ("farm.pubkey"), `farm.d_tag` not blank
// and a d tag ("farm.d_tag"), then the geohash not blank
// ("location.gcs.geohash").
std::expected<wire::TagList, error::EventEncodeError> plot_build_tags(
    const fenwold_events::plot::FenwoldPlot& plot);

// "30350:{pubkey}:{d_tag}" from the trimmed texts. A blank key fails with
// EmptyRequiredField "plot.author_pubkey", a blank d tag with
// EmptyRequiredField "plot.d_tag", a trimmed d tag that is not a d tag with
// InvalidField "plot.d_tag".
std::expected<std::string, error::EventEncodeError> plot_address(
    std::string_view author_pubkey, std::string_view d_tag);

}  // namespace fenwold_events_codec::plot::encode
