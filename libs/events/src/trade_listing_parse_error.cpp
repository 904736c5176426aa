/*
 * Builds the message text for each kind of listing parse error by visiting the variant it holds.
 * Some messages quote a detail stored in the error, others are fixed.
 */
#include <fmt/format.h>

#include "fenwold_events/trade/listing_parse_error.hpp"

namespace fenwold_events::trade {

namespace {

// Each alternative needs an overload here: with no generic fallback, a missing one is a compile
// error rather than an empty message.
struct ParseErrorText {
  std::string operator()(const listing_parse_error::InvalidKind& e) const {
    return fmt::format("invalid listing kind: {}", e.kind);
  }
  std::string operator()(const listing_parse_error::MissingTag& e) const {
    return fmt::format("missing required tag: {}", e.tag);
  }
  std::string operator()(const listing_parse_error::InvalidTag& e) const {
    return fmt::format("invalid tag: {}", e.tag);
  }
  // The message names the tag whose number was bad, not the text that failed to convert.
  std::string operator()(const listing_parse_error::InvalidNumber& e) const {
    return fmt::format("invalid number: {}", e.tag);
  }
  std::string operator()(const listing_parse_error::InvalidUnit&) const {
    return "invalid unit";
  }
  std::string operator()(const listing_parse_error::InvalidCurrency&) const {
    return "invalid currency";
  }
  // The stored detail is appended unchanged after the prefix.
  std::string operator()(const listing_parse_error::InvalidJson& e) const {
    return fmt::format("invalid json: {}", e.detail);
  }
  std::string operator()(const listing_parse_error::InvalidDiscount& e) const {
    return fmt::format("invalid discount data for {}", e.tag);
  }
};

}  // namespace

std::string FenwoldTradeListingParseError::message() const {
  return std::visit(ParseErrorText{}, static_cast<const variant&>(*this));
}

}  // namespace fenwold_events::trade
