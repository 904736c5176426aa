#pragma once

#include "cli/command.hpp"
#include "commands/dispatch.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::listing {

// `listing get`: the replica lookup as it is; unconfigured (exit 3)
// without a replica.
DispatchResult get(const runtime::RuntimeConfig& config, const cli::RecordKeyArgs& args);

// The `listing` family.
DispatchResult dispatch_listing(const cli::ListingArgs& args, const runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::listing
