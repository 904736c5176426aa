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

DispatchResult create(const fenwold::runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment,
                      const cli::OrderNewArgs& args);
DispatchResult get(const fenwold::runtime::RuntimeConfig& config, const std::string& key);
DispatchResult list(const fenwold::runtime::RuntimeConfig& config);
DispatchResult history(const fenwold::runtime::RuntimeConfig& config);
DispatchResult cancel(const fenwold::runtime::RuntimeConfig& config, const std::string& key);
DispatchResult watch(const fenwold::runtime::RuntimeConfig& config,
                     const cli::OrderWatchArgs& args);
// With `--watch` and human output an accepted, deduplicated or already
// submitted order is followed until its job ends, polling the endpoint
// that took the order.
DispatchResult submit(const fenwold::runtime::RuntimeConfig& config,
                      const cli::OrderSubmitArgs& args);

DispatchResult dispatch_order(const cli::OrderArgs& args,
                              const fenwold::runtime::RuntimeConfig& config,
                              const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::order
