/*
 * Runs the parsed subcommand by visiting its variant and passing the configuration to the matching
 * function.
 */
#include "commands/rpc/rpc_family.hpp"

#include <variant>

#include "commands/rpc/rpc.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::rpc {

RpcResult RpcFamily::run(const RpcArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    RpcResult operator()(const RpcCommand::Status&) const { return status(config); }
    RpcResult operator()(const RpcCommand::Sessions&) const {
      return sessions(config);
    }
  };
  // The visitor needs one overload per alternative, so a subcommand added to the variant does not
  // compile until it is handled here.
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::rpc
