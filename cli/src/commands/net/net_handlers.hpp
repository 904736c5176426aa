#pragma once

#include "commands/net/net_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::net {

// The `net` family's subcommands: `net status`.
output::DispatchResult dispatch_net(const NetArgs& args,
                                    const fenwold::config::RuntimeConfig& config,
                                    const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::net
