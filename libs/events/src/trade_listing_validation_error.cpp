/*
 * Builds the message text for each kind of listing validation error. Alternatives with data are
 * formatted by their own overloads, and the rest take their text from a table by variant index, so
 * the table order must follow the order of the alternatives.
 */
#include <fmt/format.h>

#include <array>

#include "fenwold_events/trade/listing_validation_error.hpp"

namespace fenwold_events::trade {

namespace {

// The texts of the variants without data, by variant index; the four with
// data are formatted below.
constexpr std::array<std::string_view, 21> fixed_messages{
    "",
    "missing listing id",
    "",
    "",
    "",
    "listing author does not match farm pubkey",
    "missing farm profile",
    "missing farm record",
    "missing listing title",
    "missing listing description",
    "missing listing product type",
    "missing listing bins",
    "missing primary listing bin",
    "invalid listing bin",
    "missing listing price",
    "invalid listing price",
    "missing listing inventory",
    "invalid listing inventory",
    "missing listing availability",
    "missing listing location",
    "missing listing delivery method",
};

struct ValidationErrorText {
  // Passed in by message(), because the generic overload sees the type of the alternative but not
  // its place in the variant.
  std::size_t index;

  std::string operator()(const listing_validation_error::InvalidKind& e) const {
    return fmt::format("invalid listing kind: {}", e.kind);
  }
  std::string operator()(
      const listing_validation_error::ListingEventNotFound& e) const {
    return fmt::format("listing event not found: {}", e.listing_addr);
  }
  std::string operator()(
      const listing_validation_error::ListingEventFetchFailed& e) const {
    return fmt::format("listing event fetch failed: {}", e.listing_addr);
  }
  // The nested error supplies its own message, which follows the prefix.
  std::string operator()(const listing_validation_error::ParseError& e) const {
    return fmt::format("invalid listing data: {}", e.error.message());
  }
  // Overload resolution prefers the exact non-template overloads above, so this one receives only
  // alternatives without one.
  template <class Unit>
  std::string operator()(const Unit&) const {
    // The subscript is unchecked, so an added alternative needs its entry at the same index. Index
    // 1 gives "missing listing id".
    return std::string(fixed_messages[index]);
  }
};

}  // namespace

std::string FenwoldTradeListingValidationError::message() const {
  return std::visit(ValidationErrorText{index()},
                    static_cast<const variant&>(*this));
}

}  // namespace fenwold_events::trade
