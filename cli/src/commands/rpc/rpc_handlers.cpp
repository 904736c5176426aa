#include "commands/rpc/rpc_handlers.hpp"

#include <variant>

#include "commands/rpc/rpc.hpp"

namespace fenwold::commands::rpc {

DispatchResult dispatch_rpc(const cli::RpcArgs& args,
                            const fenwold::runtime::RuntimeConfig& config) {
  struct Subcommand {
    const fenwold::runtime::RuntimeConfig& config;
    DispatchResult operator()(const cli::RpcCommand::Status&) const { return status(config); }
    DispatchResult operator()(const cli::RpcCommand::Sessions&) const { return sessions(config); }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::rpc
