#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/toml/read_error.hpp"
#include "services/listing/listing_views.hpp"

// Pointing a draft problem at the line of the draft file where it stands.
namespace fenwold::services::listing {

// The lines of `text`: each ends at a line feed, a carriage return just
// before it belonging to the ending; the last needs none; an empty text
// has no lines.
std::vector<std::string_view> draft_lines(std::string_view text);

// The 1-based line on which the key of `field_path` stands, found by
// searching the lines for the key name followed by " =" (the availability
// kind first by its table header); none for a path without a needle or
// when no line holds one.
std::optional<std::uint64_t> line_for_field(std::string_view text, std::string_view field_path);

// An issue about `field_path` with `message` and the line of the field.
ListingValidationIssueView issue_for_field(std::string_view text, std::string_view field_path,
                                           std::string message);

// The line a TOML reading error points at, whichever line ending the text
// uses: at most the text's last line and at least 1; none when the error
// carries no position.
std::optional<std::uint64_t> toml_error_line(std::string_view text,
                                             const platform::toml::ReadError& error);

}  // namespace fenwold::services::listing
