#pragma once

#include "commands/relay/relay_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::relay {

// The `relay` family's subcommands.
DispatchResult dispatch_relay(const cli::RelayArgs& args,
                              const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::relay
