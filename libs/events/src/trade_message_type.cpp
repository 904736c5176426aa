/*
 * Looks up a trade message type by its exact name; an unknown name gives an error that lists the
 * known ones.
 */
#include <algorithm>

#include "fenwold_events/trade/message_type.hpp"

namespace fenwold_events::trade {

std::expected<FenwoldTradeMessageType, fenwold::platform::json::DecodeError>
trade_message_type_from_name(std::string_view name) {
  const auto found = std::ranges::find(message_type_names, name);
  if (found == message_type_names.end()) {
    return std::unexpected(fenwold::platform::json::unknown_variant(
        name, message_type_names, fenwold::platform::json::Position{}));
  }
  // The table index becomes the enumerator value, so names and enumerators must share one order.
  return static_cast<FenwoldTradeMessageType>(found -
                                              message_type_names.begin());
}

}  // namespace fenwold_events::trade
