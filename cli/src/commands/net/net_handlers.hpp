#pragma once

#include "commands/net/net_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands {

// The `net` family's subcommands: `net status`.
DispatchResult dispatch_net(const cli::NetArgs& args, const fenwold::runtime::RuntimeConfig& config,
                            const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands
