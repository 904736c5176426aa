#pragma once

#include "commands/sell/sell_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::sell {

// The `sell` family: `sell check` always succeeds, the publishing commands
// take their outcome from the state, the others succeed unless they fail.
output::DispatchResult dispatch_sell(const SellArgs& args,
                                     const fenwold::config::RuntimeConfig& config,
                                     const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::sell
