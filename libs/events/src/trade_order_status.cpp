/*
 * Looks up a trade order status by its exact name; an unknown name gives an error that lists the
 * known ones.
 */
#include <algorithm>

#include "fenwold_events/trade/order.hpp"

namespace fenwold_events::trade {

std::expected<FenwoldTradeOrderStatus, fenwold::platform::json::DecodeError>
trade_order_status_from_name(std::string_view name) {
  const auto found = std::ranges::find(order_status_names, name);
  if (found == order_status_names.end()) {
    return std::unexpected(fenwold::platform::json::unknown_variant(
        name, order_status_names, fenwold::platform::json::Position{}));
  }
  // The table index becomes the enumerator value, so names and enumerators must share one order.
  return static_cast<FenwoldTradeOrderStatus>(found -
                                              order_status_names.begin());
}

}  // namespace fenwold_events::trade
