#pragma once

#include "commands/relay/relay_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::relay {

// The `relay` family's subcommands.
output::DispatchResult dispatch_relay(const RelayArgs& args,
                                      const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::relay
