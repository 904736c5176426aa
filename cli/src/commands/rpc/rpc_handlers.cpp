#include "commands/rpc/rpc_handlers.hpp"

#include <variant>

#include "commands/rpc/rpc.hpp"

namespace fenwold::commands::rpc {

output::DispatchResult dispatch_rpc(const RpcArgs& args,
                                    const fenwold::config::RuntimeConfig& config) {
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    output::DispatchResult operator()(const RpcCommand::Status&) const { return status(config); }
    output::DispatchResult operator()(const RpcCommand::Sessions&) const {
      return sessions(config);
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::rpc
