/*
 * Checks identifying texts for encoders, reporting failures under the field name the caller passes
 * in.
 */
#include "required_field.hpp"

#include <fenwold/platform/text/white_space.hpp>

#include "fenwold_events_codec/d_tag.hpp"

namespace fenwold_events_codec::required_field {

using error::EventEncodeError;

std::expected<void, EventEncodeError> require_not_blank(
    std::string_view text, std::string_view field) {
  if (fenwold::platform::text::is_blank(text)) {
    return std::unexpected(EventEncodeError::EmptyRequiredField{field});
  }
  return {};
}

std::expected<void, EventEncodeError> require_d_tag(std::string_view text,
                                                    std::string_view field) {
  // Blank text would fail the d-tag rule as well, so this test comes first to keep the errors
  // apart: " " gives EmptyRequiredField, "abc" gives InvalidField.
  if (auto present = require_not_blank(text, field); !present) {
    return present;
  }
  if (!d_tag::is_d_tag_base64url(text)) {
    return std::unexpected(EventEncodeError::InvalidField{field});
  }
  return {};
}

}  // namespace fenwold_events_codec::required_field
