#pragma once

#include "commands/market/market_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::market {

// `find`: the search's view; unconfigured (exit 3) without a replica.
DispatchResult find(const fenwold::runtime::RuntimeConfig& config,
                    const fenwold::runtime::Environment& environment, const cli::FindArgs& args);
// `market search`: the search with the market's next steps.
DispatchResult search(const fenwold::runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment,
                      const cli::FindArgs& args);
// `market update`: the answer of `sync pull` with the market's next steps.
DispatchResult update(const fenwold::runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment);

// `market view`: the replica lookup of `listing get` with the market's
// next steps.
DispatchResult view(const fenwold::runtime::RuntimeConfig& config,
                    const fenwold::runtime::Environment& environment,
                    const cli::RecordKeyArgs& args);

// The `market` family.
DispatchResult dispatch_market(const cli::MarketArgs& args,
                               const fenwold::runtime::RuntimeConfig& config,
                               const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::market
