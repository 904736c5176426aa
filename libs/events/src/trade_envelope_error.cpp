/*
 * Builds the message text for each kind of trade envelope error by visiting the variant it holds.
 */
#include <fmt/format.h>

#include "fenwold_events/trade/envelope.hpp"

namespace fenwold_events::trade {

namespace {

// There is no catch-all overload, so a new alternative without its own text stops the build at
// std::visit.
struct EnvelopeErrorText {
  std::string operator()(const envelope_error::InvalidVersion& e) const {
    return fmt::format("invalid envelope version: expected {}, got {}",
                       e.expected, e.got);
  }
  std::string operator()(const envelope_error::MissingOrderId&) const {
    return "missing order_id for order-scoped message";
  }
  std::string operator()(const envelope_error::MissingListingAddr&) const {
    return "missing listing_addr";
  }
};

}  // namespace

std::string FenwoldTradeEnvelopeError::message() const {
  return std::visit(EnvelopeErrorText{}, static_cast<const variant&>(*this));
}

}  // namespace fenwold_events::trade
