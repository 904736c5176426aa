#pragma once

#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include <fenwold/platform/json/record.hpp>

#include "fenwold_events/event_ptr.hpp"
#include "fenwold_events/trade/listing_validation_error.hpp"

// The exchange by which a seller's tools ask the workflow worker to check
// a published listing.
namespace fenwold_events::trade {

// "listing_validate_request": the listing event to check.
struct FenwoldTradeListingValidateRequest {
  std::optional<FenwoldNostrEventPtr> listing_event;

  friend bool operator==(const FenwoldTradeListingValidateRequest&,
                         const FenwoldTradeListingValidateRequest&) = default;
};

// "listing_validate_result": the verdict and the problems found, in the
// order found. Nothing ties `valid` to `errors`.
struct FenwoldTradeListingValidateResult {
  bool valid = false;
  std::vector<FenwoldTradeListingValidationError> errors;

  friend bool operator==(const FenwoldTradeListingValidateResult&,
                         const FenwoldTradeListingValidateResult&) = default;
};

}  // namespace fenwold_events::trade

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeListingValidateRequest> {
  using Request = fenwold_events::trade::FenwoldTradeListingValidateRequest;
  static constexpr std::string_view name = "FenwoldTradeListingValidateRequest";
  static constexpr FieldList fields{
      field("listing_event", &Request::listing_event)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeListingValidateResult> {
  using Result = fenwold_events::trade::FenwoldTradeListingValidateResult;
  static constexpr std::string_view name = "FenwoldTradeListingValidateResult";
  static constexpr FieldList fields{field("valid", &Result::valid),
                                    field("errors", &Result::errors)};
};

}  // namespace fenwold::platform::json
