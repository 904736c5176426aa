#pragma once

#include "commands/dispatch.hpp"
#include "commands/rpc/rpc_command.hpp"

namespace fenwold::commands::rpc {

// The `rpc` family's subcommands.
DispatchResult dispatch_rpc(const cli::RpcArgs& args,
                            const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::rpc
