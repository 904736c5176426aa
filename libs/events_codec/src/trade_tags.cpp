/*
 * Writes and reads tags that point at another event, laid out as name, id and an optional relay
 * entry. Writing refuses blank parts and reading treats them as malformed, so a tag built here can
 * be parsed back into the same id and relays.
 */
#include "fenwold_events_codec/trade/tags.hpp"
#include "fenwold_events_codec/wire.hpp"

#include <fenwold/platform/text/white_space.hpp>


namespace fenwold_events_codec::trade::tags {

using fenwold::platform::text::is_blank;

std::expected<wire::Tag, error::EventEncodeError> build_event_ptr_tag(
    std::string_view name, const fenwold_events::FenwoldNostrEventPtr& pointer,
    std::string_view id_field) {
  if (is_blank(pointer.id)) {
    return std::unexpected(error::EventEncodeError(
        error::EventEncodeError::EmptyRequiredField{id_field}));
  }
  wire::Tag tag{std::string(name), pointer.id};
  // Absent relays give a tag of two entries; no empty third entry is written, since the reader
  // would refuse it.
  if (pointer.relays) {
    if (is_blank(*pointer.relays)) {
      return std::unexpected(error::EventEncodeError(
          error::EventEncodeError::EmptyRequiredField{"listing_event.relays"}));
    }
    tag.push_back(*pointer.relays);
  }
  return tag;
}

std::expected<std::optional<fenwold_events::FenwoldNostrEventPtr>,
              error::EventParseError>
parse_event_ptr_tag(const wire::TagList& tags, std::string_view name) {
  // Absence is a success holding an empty optional, so callers must test the result twice: for an
  // error, then for a pointer.
  const wire::Tag* tag = wire::first_tag_named(tags, name);
  if (tag == nullptr) {
    return std::nullopt;
  }
  const auto malformed = [&] {
    return std::unexpected(
        error::EventParseError(error::EventParseError::InvalidTagStructure{name}));
  };
  if (tag->size() < 2 || is_blank((*tag)[1])) {
    return malformed();
  }
  fenwold_events::FenwoldNostrEventPtr pointer{(*tag)[1], std::nullopt};
  // Entries past the third are ignored.
  if (tag->size() >= 3) {
    if (is_blank((*tag)[2])) {
      return malformed();
    }
    pointer.relays = (*tag)[2];
  }
  return pointer;
}

}  // namespace fenwold_events_codec::trade::tags
