#pragma once

#include "output/command_output.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::rpc {

// `rpc status`: the daemon's bridge status; a failed call is the view's
// state, never an error of the command.
output::CommandOutput status(const fenwold::config::RuntimeConfig& config);

// `rpc sessions`: the daemon's NIP-46 signer sessions, asked without the
// bearer token.
output::CommandOutput sessions(const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::rpc
