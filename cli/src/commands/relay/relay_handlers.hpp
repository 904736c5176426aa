#pragma once

#include "commands/dispatch.hpp"
#include "commands/relay/relay_command.hpp"

namespace fenwold::commands::relay {

// The `relay` family's subcommands.
DispatchResult dispatch_relay(const cli::RelayArgs& args,
                              const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::relay
