#pragma once

#include "commands/rpc/rpc_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::rpc {

// The `rpc` family's subcommands.
output::DispatchResult dispatch_rpc(const RpcArgs& args,
                                    const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::rpc
