#pragma once

#include "commands/market/market_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "commands/market/market_results.hpp"

// The handlers the tests run directly.
namespace fenwold::commands::market {

// `find`: the search's view; unconfigured (exit 3) without a replica.
FindCommandResult find(const fenwold::config::RuntimeConfig& config,
                       const fenwold::config::Environment& environment,
                       const cli::FindArgs& args);
// `market search`: the search with the market's next steps.
MarketResult run_search(const fenwold::config::RuntimeConfig& config,
                        const fenwold::config::Environment& environment,
                        const cli::FindArgs& args);
// `market update`: the answer of `sync pull` with the market's next steps.
MarketResult update(const fenwold::config::RuntimeConfig& config,
                    const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::market
