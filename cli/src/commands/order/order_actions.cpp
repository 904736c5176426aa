/*
 * Rewrites suggested order commands in place, matching the two fixed commands whole and the third
 * by prefix so its argument survives.
 */
#include "commands/order/order_actions.hpp"

#include <string_view>

namespace fenwold::commands::order {
namespace {

// The trailing space is part of the match: a bare "fenwold order get" is left unchanged.
constexpr std::string_view get_prefix = "fenwold order get ";

}  // namespace

void rewrite_order_actions(std::vector<std::string>& actions) {
  for (std::string& action : actions) {
    if (action == "fenwold order ls") {
      action = "fenwold order list";
    } else if (action == "fenwold order new") {
      action = "fenwold order create";
    } else if (action.starts_with(get_prefix)) {
      action = "fenwold order view " + action.substr(get_prefix.size());
    }
  }
}

}  // namespace fenwold::commands::order
