#pragma once

#include "commands/order/order_family.hpp"
#include "commands/order/order_views.hpp"
#include "error/runtime_error.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::order {

// `order create`: writes a new draft named by a new order id in the drafts
// folder, with the acting account as buyer, and returns its view. What is
// missing shows as issues; only bad options, the account resolution and
// writing the file fail.
std::expected<OrderNewView, error::RuntimeError> scaffold(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const OrderNewArgs& args);

// The create view of a draft's order view.
OrderNewView new_view_from(OrderGetView view);

}  // namespace fenwold::commands::order
