#pragma once

#include "commands/rpc/rpc_family.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::rpc {

// `rpc status`: the daemon's bridge status; a failed call is the view's
// state, never an error of the command.
RpcOutput status(const fenwold::config::RuntimeConfig& config);

// `rpc sessions`: the daemon's NIP-46 signer sessions, asked without the
// bearer token.
RpcOutput sessions(const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::rpc
