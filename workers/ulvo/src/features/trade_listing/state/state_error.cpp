/*
 * Words a state error for its reader: a refused transition names the status it came from and the
 * one asked for, anything else means a missing order.
 */
#include "ulvo/features/trade_listing/state/state_error.hpp"

#include <fmt/format.h>

namespace ulvo::features::trade_listing::state {

std::string TradeListingStateError::message() const {
  if (const auto* refused = std::get_if<InvalidTransition>(this)) {
    return fmt::format("invalid order transition: {} -> {}",
                       fenwold_events::trade::identifier(refused->from),
                       fenwold_events::trade::identifier(refused->to));
  }
  return "missing order state";
}

}  // namespace ulvo::features::trade_listing::state
