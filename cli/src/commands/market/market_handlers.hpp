#pragma once

#include "commands/market/market_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

// The handlers the tests run directly.
namespace fenwold::commands::market {

// `find`: the search's view; unconfigured (exit 3) without a replica.
output::DispatchResult find(const fenwold::config::RuntimeConfig& config,
                            const fenwold::config::Environment& environment,
                            const cli::FindArgs& args);
// `market search`: the search with the market's next steps.
output::DispatchResult run_search(const fenwold::config::RuntimeConfig& config,
                                  const fenwold::config::Environment& environment,
                                  const cli::FindArgs& args);
// `market update`: the answer of `sync pull` with the market's next steps.
output::DispatchResult update(const fenwold::config::RuntimeConfig& config,
                              const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::market
