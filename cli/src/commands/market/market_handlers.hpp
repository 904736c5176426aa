#pragma once

#include "cli/command.hpp"
#include "commands/dispatch.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::market {

// `find`: the search's view; unconfigured (exit 3) without a replica.
DispatchResult find(const runtime::RuntimeConfig& config, const cli::FindArgs& args);
// `market search`: the search with the market's next steps.
DispatchResult search(const runtime::RuntimeConfig& config, const cli::FindArgs& args);
// `market update`: the shared answer of `sync pull`.
DispatchResult update(const runtime::RuntimeConfig& config);

// The `market` family; `market view` belongs to the listing work and has
// no handler here.
DispatchResult dispatch_market(const cli::Command& command, const cli::MarketArgs& args,
                               const runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::market
