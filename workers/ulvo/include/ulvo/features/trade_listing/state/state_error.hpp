#pragma once

#include <string>
#include <variant>

#include <fenwold_events/trade/order.hpp>

namespace ulvo::features::trade_listing::state {

namespace state_error {
struct InvalidTransition {
  fenwold_events::trade::FenwoldTradeOrderStatus from;
  fenwold_events::trade::FenwoldTradeOrderStatus to;
  friend bool operator==(const InvalidTransition&, const InvalidTransition&) = default;
};
struct MissingOrderState {
  friend bool operator==(const MissingOrderState&, const MissingOrderState&) = default;
};
}  // namespace state_error

// A refusal of the order-state rules.
class TradeListingStateError
    : public std::variant<state_error::InvalidTransition, state_error::MissingOrderState> {
 public:
  using InvalidTransition = state_error::InvalidTransition;
  using MissingOrderState = state_error::MissingOrderState;
  using variant::variant;

  // "invalid order transition: {From} -> {To}" with the statuses'
  // enumerator names, or "missing order state".
  std::string message() const;

  friend bool operator==(const TradeListingStateError&,
                         const TradeListingStateError&) = default;
};

}  // namespace ulvo::features::trade_listing::state
