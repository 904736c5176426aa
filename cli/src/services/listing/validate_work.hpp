#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold_events/trade/listing_validation_error.hpp"
#include "error/runtime_error.hpp"
#include "services/listing/authoring.hpp"
#include "services/listing/listing_views.hpp"

namespace fenwold::services::listing {

// Whether the draft at `path` would be accepted, as a view: the file
// parsed, canonicalised, encoded as a kind 30403 event and put to the
// seller-side listing rules, the first problem shown with its field and
// line. Only an unreadable file or a failing validation context is an
// error; nothing is written.
std::expected<ListingValidateView, error::RuntimeError> validate(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const std::filesystem::path& path);

// The invalid view of a draft whose d tag is `d_tag` (as written).
ListingValidateView invalid_validation_view(const std::filesystem::path& path,
                                            std::string_view d_tag,
                                            const ListingValidationContext& context,
                                            ListingValidationIssueView issue);

// The draft field a trade-rule failure is about, with its message and line.
ListingValidationIssueView issue_from_trade_validation(
    const fenwold_events::trade::FenwoldTradeListingValidationError& error, std::string_view text);

}  // namespace fenwold::services::listing
