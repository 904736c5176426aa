#pragma once

#include "commands/rpc/rpc_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::rpc {

// The `rpc` family's subcommands.
DispatchResult dispatch_rpc(const cli::RpcArgs& args,
                            const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::rpc
