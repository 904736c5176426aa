#pragma once

#include <string>

#include "commands/order/order_views.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::order {

// `order cancel`: a durable cancel is not offered, and the view says why
// for this draft. Reads the one file; never asks the daemon.
OrderCancelView cancel(const fenwold::config::RuntimeConfig& config, const std::string& key);

}  // namespace fenwold::commands::order
