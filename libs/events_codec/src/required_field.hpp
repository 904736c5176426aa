#pragma once

#include <expected>
#include <string_view>

#include "fenwold_events_codec/error/event_encode_error.hpp"

// The two checks every encoder makes on its identifying texts. `field` is
// the static name the error reports.
namespace fenwold_events_codec::required_field {

// EmptyRequiredField when `text` is blank.
std::expected<void, error::EventEncodeError> require_not_blank(
    std::string_view text, std::string_view field);

// EmptyRequiredField when `text` is blank, else InvalidField when `text`,
// as given, fails the d-tag rule.
std::expected<void, error::EventEncodeError> require_d_tag(
    std::string_view text, std::string_view field);

}  // namespace fenwold_events_codec::required_field
