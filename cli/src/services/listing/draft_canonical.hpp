#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold_core/currency.hpp"
#include "fenwold_core/decimal.hpp"
#include "fenwold_core/unit.hpp"
#include "fenwold_events/listing.hpp"
#include "error/runtime_error.hpp"
#include "services/listing/draft_document.hpp"
#include "services/listing/listing_views.hpp"

// Turning a draft, whose values are all text as typed, into the listing
// record, stopping at the first problem with the field and its line.
namespace fenwold::services::listing {

// The listing of a draft and the identities in force for it.
struct CanonicalListing {
  fenwold_events::listing::FenwoldListing listing{};
  std::string listing_id{};     // the draft's d tag, trimmed
  std::string seller_pubkey{};  // from the draft, else the context
  std::string farm_d_tag{};     // from the draft, else the context
};

// What a draft falls back on when it leaves the seller or farm blank.
struct DraftFallbacks {
  std::optional<std::string> seller_pubkey{};
  std::optional<std::string> farm_d_tag{};
};

// The draft as a listing, or its first problem. `text` is the file the
// draft was read from, used only for line numbers.
std::expected<CanonicalListing, ListingValidationIssueView> canonicalize_draft(
    const ListingDraftDocument& draft, std::string_view text, const DraftFallbacks& fallbacks);

// The trimmed value as a decimal; else "`{field_path}` must be a valid
// decimal value".
std::expected<fenwold_core::decimal::FenwoldCoreDecimal, ListingValidationIssueView>
parse_decimal_field(std::string_view value, std::string_view text, std::string_view field_path);

// A unit name or alias in any letter case; else "`{field_path}` must be a
// valid unit code".
std::expected<fenwold_core::unit::FenwoldCoreUnit, ListingValidationIssueView> parse_unit_field(
    std::string_view value, std::string_view text, std::string_view field_path);

// Three ASCII letters once trimmed, kept upper-cased.
std::expected<fenwold_core::currency::FenwoldCoreCurrency, ListingValidationIssueView>
parse_currency_field(std::string_view value, std::string_view text);

// The model location as draft values; coordinates and geohash are dropped.
ListingDraftLocation draft_location_from_model(
    const fenwold_events::listing::FenwoldListingLocation& location);

// The trimmed value as a decimal; else "{label} must be a valid decimal
// value" as a plain message.
std::expected<fenwold_core::decimal::FenwoldCoreDecimal, error::RuntimeError> parse_decimal_string(
    std::string_view value, std::string_view label);

// The normalised decimal text of the trimmed value when it is a decimal,
// else the trimmed value.
std::string trim_decimal_string(std::string_view value);

}  // namespace fenwold::services::listing
