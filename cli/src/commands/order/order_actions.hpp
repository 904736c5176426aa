#pragma once

#include <string>
#include <vector>

namespace fenwold::commands::order {

// The suggested commands under their current names: "fenwold order ls" ->
// "fenwold order list", "fenwold order new" -> "fenwold order create",
// "fenwold order get {x}" -> "fenwold order view {x}"; every other entry
// stays, and the order is kept.
void rewrite_order_actions(std::vector<std::string>& actions);

}  // namespace fenwold::commands::order
