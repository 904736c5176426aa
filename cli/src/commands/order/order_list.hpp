#pragma once

#include <expected>

#include "commands/order/order_views.hpp"
#include "error/runtime_error.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::order {

// `order list`: every ".toml" file of the drafts folder as a row, newest
// first, from the files alone. An unreadable draft is an error row.
std::expected<OrderListView, error::RuntimeError> list(
    const fenwold::config::RuntimeConfig& config);

// `order history`: every draft with a submission, with its job (asked of
// the daemon when a token is configured) and the worker's state, most
// recently submitted first. Unreadable drafts are counted and skipped.
std::expected<OrderHistoryView, error::RuntimeError> history(
    const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::order
