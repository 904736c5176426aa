#pragma once

#include <string>
#include <vector>

#include "commands/order/order_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

// The `order` family: each handler runs its work, rewrites the suggested
// commands to the current names and takes the outcome from the state.
namespace fenwold::commands::order {

// "fenwold order ls" -> "fenwold order list", "fenwold order new" ->
// "fenwold order create", "fenwold order get {x}" -> "fenwold order view
// {x}"; every other entry stays, and the order is kept.
void rewrite_order_actions(std::vector<std::string>& actions);

output::DispatchResult create(const fenwold::config::RuntimeConfig& config,
                              const fenwold::config::Environment& environment,
                              const OrderNewArgs& args);
output::DispatchResult run_get(const fenwold::config::RuntimeConfig& config,
                               const std::string& key);
output::DispatchResult run_list(const fenwold::config::RuntimeConfig& config);
output::DispatchResult run_history(const fenwold::config::RuntimeConfig& config);
output::DispatchResult run_cancel(const fenwold::config::RuntimeConfig& config,
                                  const std::string& key);
output::DispatchResult run_watch(const fenwold::config::RuntimeConfig& config,
                                 const OrderWatchArgs& args);
// With `--watch` and human output an accepted, deduplicated or already
// submitted order is followed until its job ends, polling the endpoint
// that took the order.
output::DispatchResult run_submit(const fenwold::config::RuntimeConfig& config,
                                  const OrderSubmitArgs& args);

}  // namespace fenwold::commands::order
