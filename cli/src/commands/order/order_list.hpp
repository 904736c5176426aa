#pragma once

#include <expected>

#include "commands/order/order_views.hpp"
#include "output/runtime_error.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::runtime::order {

// `order list`: every ".toml" file of the drafts folder as a row, newest
// first, from the files alone. An unreadable draft is an error row.
std::expected<domain::OrderListView, domain::RuntimeError> list(const RuntimeConfig& config);

// `order history`: every draft with a submission, with its job (asked of
// the daemon when a token is configured) and the worker's state, most
// recently submitted first. Unreadable drafts are counted and skipped.
std::expected<domain::OrderHistoryView, domain::RuntimeError> history(const RuntimeConfig& config);

}  // namespace fenwold::runtime::order
