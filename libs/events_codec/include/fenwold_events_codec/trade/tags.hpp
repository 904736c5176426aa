#pragma once

#include <expected>
#include <optional>
#include <string_view>

#include <fenwold_events/event_ptr.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/error/event_parse_error.hpp"
#include "fenwold_events_codec/wire.hpp"

// Tags of trade events that point at other events.
namespace fenwold_events_codec::trade::tags {

// Appends [name, value], both unchanged.
using wire::push_tag;

// The tag [name, id] or [name, id, relay], values unchanged. Fails with
// EmptyRequiredField naming `id_field` when the id is blank (tested first),
// and naming "listing_event.relays" when a relay is present but blank.
// `name` is copied; `id_field` must be a static text.
std::expected<wire::Tag, error::EventEncodeError> build_event_ptr_tag(
    std::string_view name, const fenwold_events::FenwoldNostrEventPtr& pointer,
    std::string_view id_field);

// The pointer in the first tag named exactly `name` (empty tags skipped;
// later tags of that name never looked at), or none when there is no such
// tag. That tag must hold a non-blank id and, when it has a third element,
// a non-blank relay; elements after the third are ignored. Otherwise
// InvalidTagStructure naming `name`, which must be a static text.
std::expected<std::optional<fenwold_events::FenwoldNostrEventPtr>,
              error::EventParseError>
parse_event_ptr_tag(const wire::TagList& tags, std::string_view name);

}  // namespace fenwold_events_codec::trade::tags
