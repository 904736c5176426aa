#pragma once

#include <cstdint>
#include <expected>

#include <fenwold_events/list_set.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::list_set::encode {

using wire::push_tag;

// The tags of a list set, all texts untrimmed: ["d", d_tag], then "title",
// "description" and "image" each when present and not blank, then one tag
// per entry: its `tag` followed by all its values. `d_tag` must not be
// blank and must pass the list-set identifier rule ("d_tag"); each entry,
// when its turn comes, needs a non-blank `tag` ("entry.tag") and a first
// value that is not blank ("entry.values"); later values are not tested.
std::expected<wire::TagList, error::EventEncodeError> list_set_build_tags(
    const fenwold_events::list_set::FenwoldListSet& list_set);

// The list set under `kind`, which must be one of the fifteen list-set
// kinds (else InvalidKind, before anything else); content copied verbatim.
std::expected<wire::WireEventParts, error::EventEncodeError>
to_wire_parts_with_kind(
    const fenwold_events::list_set::FenwoldListSet& list_set,
    std::uint32_t kind);

}  // namespace fenwold_events_codec::list_set::encode
