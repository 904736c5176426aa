#pragma once

#include "commands/dispatch.hpp"
#include "commands/net/net_command.hpp"

namespace fenwold::commands {

// The `net` family's subcommands: `net status`.
DispatchResult dispatch_net(const cli::NetArgs& args, const fenwold::runtime::RuntimeConfig& config,
                            const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands
